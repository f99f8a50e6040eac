#include "engine/units/FxUnitDsp.h"
#include "engine/modules/Wendle_FX_Delay.h"
#include "engine/shapes/ChoiceQuantize.h"
#include "engine/units/FxTypeTable.h"
#include "engine/units/FxUnitDspImpl.h"
#include "engine/units/adapters/FxPluginAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// The unit's dispatch around recording objects in the place of the delay and the adapters, so
// that the argument lists it builds for types 0 and 60 to 90 can be read back.
using RecordingDelay = FxPassThroughStandIn<0>;
using RecordingAdapter = FxPassThroughStandIn<60>;
using RecordingDsp = BasicFxUnitDsp<RecordingDelay, RecordingAdapter>;
template class BasicFxUnitDsp<RecordingDelay, RecordingAdapter>;

namespace
{
// Parameter value blocks with a distinct first value per parameter; odd parameters vary.
struct ParamBlocks
{
    explicit ParamBlocks(int n)
        : values(static_cast<size_t>(n > 0 ? n : 1) * 64),
          blocks(static_cast<size_t>(n > 0 ? n : 1))
    {
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            for (int k = 0; k < 64; ++k)
                values[i * 64 + k] =
                    std::fmod(0.137f * static_cast<float>(i + 1) + 0.01f * k, 1.0f);
            blocks[i] = {&values[i * 64], static_cast<int32_t>(i % 2)};
        }
    }
    FxParamBlock* data() { return blocks.data(); }
    std::vector<float> values;
    std::vector<FxParamBlock> blocks;
};

struct Context
{
    float sideL[64] = {}, sideR[64] = {}, dryL[64] = {}, dryR[64] = {};
    int32_t triggers[67] = {};
    juce::AudioPlayHead::CurrentPositionInfo transport{};
    juce::MidiBuffer midi;
    bool follow = false;
    float indicator = 0.0f;
    FxBlockInputs inputs()
    {
        FxBlockInputs in;
        in.sideLeft = sideL;
        in.sideRight = sideR;
        in.dryLeft = dryL;
        in.dryRight = dryR;
        in.triggers = triggers;
        in.transport = &transport;
        in.followHostTransport = &follow;
        in.playing = true;
        in.midi = &midi;
        in.offset = 17;
        in.hostLatency = 33;
        in.recordIndicator = &indicator;
        in.waveformEnabled = true;
        return in;
    }
};

const FxCallRecord* lastCallOf(RecordingDsp& dsp)
{
    switch (dsp.type())
    {
    case 0:
        return &dsp.delay->lastCall();
    case 1:
        return &dsp.filter->lastCall();
    case 2:
        return &dsp.distortion->lastCall();
    case 3:
        return &dsp.flangerChorus->lastCall();
    case 4:
        return &dsp.phaser->lastCall();
    case 5:
        return &dsp.reverb->lastCall();
    case 6:
        return &dsp.volume->lastCall();
    case 7:
        return &dsp.ringAmpMod->lastCall();
    case 8:
        return &dsp.bitSamplerate->lastCall();
    case 9:
        return &dsp.liveControl->lastCall();
    case 10:
        return &dsp.ambrelo->lastCall();
    case 11:
        return &dsp.flux->lastCall();
    case 12:
        return &dsp.noiseBleach->lastCall();
    case 13:
        return &dsp.slotRecorder->lastCall();
    case 15:
        return &dsp.tandrel->lastCall();
    case 16:
        return &dsp.freezeMachine->lastCall();
    case 91:
        return &dsp.freezeMachine91->lastCall();
    default:
        return dsp.adapterOf() ? &dsp.adapterOf()->lastCall() : nullptr;
    }
}

// Checks a recorded argument list against a compact description:
//   A i   array: values pointer and varies flag     P i   values pointer alone
//   F i   values[0] as float                        S i   switch (values[0] > 0.5)
//   C i n choice of n                               K x   float constant
//   I x   int constant                              G i   64 - choice of 63 ("Grid X Size")
//   T triggers  X transport  M midi  O offset  L host latency  W waveform flag
//   SL SR side channels  DL DR dry copies  Z null pointer  N count
void expectArgs(const FxCallRecord& r, const std::string& pattern, FxParamBlock* p, Context& c,
                int32_t count, int type)
{
    std::istringstream in(pattern);
    std::string tok;
    int a = 0;
    auto next = [&]() -> const FxCallArg&
    {
        EXPECT_LT(a, r.argCount) << "type " << type << ": too few arguments";
        return r.args[a < r.argCount ? a++ : 0];
    };
    auto ptr = [&](const void* want, const char* what)
    {
        const FxCallArg& x = next();
        EXPECT_EQ(x.kind, FxCallArg::Kind::pointer) << type << " " << what << " arg " << a - 1;
        EXPECT_EQ(x.pointer, want) << type << " " << what << " arg " << a - 1;
    };
    auto integer = [&](int64_t want, const char* what)
    {
        const FxCallArg& x = next();
        EXPECT_EQ(x.kind, FxCallArg::Kind::integer) << type << " " << what << " arg " << a - 1;
        EXPECT_EQ(x.integer, want) << type << " " << what << " arg " << a - 1;
    };
    auto real = [&](double want, const char* what)
    {
        const FxCallArg& x = next();
        EXPECT_EQ(x.kind, FxCallArg::Kind::real) << type << " " << what << " arg " << a - 1;
        EXPECT_EQ(x.real, want) << type << " " << what << " arg " << a - 1;
    };
    auto boolean = [&](bool want, const char* what)
    {
        const FxCallArg& x = next();
        EXPECT_EQ(x.kind, FxCallArg::Kind::boolean) << type << " " << what << " arg " << a - 1;
        EXPECT_EQ(x.boolean, want) << type << " " << what << " arg " << a - 1;
    };
    while (in >> tok)
    {
        int i = 0;
        if (tok == "A")
        {
            in >> i;
            ptr(p[i].values, "array");
            integer(p[i].varies, "varies");
        }
        else if (tok == "P")
        {
            in >> i;
            ptr(p[i].values, "values");
        }
        else if (tok == "F")
        {
            in >> i;
            real(p[i].values[0], "value");
        }
        else if (tok == "S")
        {
            in >> i;
            boolean(p[i].values[0] > 0.5f, "switch");
        }
        else if (tok == "C")
        {
            int n = 0;
            in >> i >> n;
            integer(quantizeChoiceIndex(p[i].values[0], n), "choice");
        }
        else if (tok == "G")
        {
            in >> i;
            integer(64 - quantizeChoiceIndex(p[i].values[0], 63), "grid");
        }
        else if (tok == "K")
        {
            double x = 0;
            in >> x;
            real(x, "constant");
        }
        else if (tok == "T")
            ptr(c.triggers, "triggers");
        else if (tok == "X")
            ptr(&c.transport, "transport");
        else if (tok == "M")
            ptr(&c.midi, "midi");
        else if (tok == "O")
            integer(17, "offset");
        else if (tok == "L")
            integer(33, "latency");
        else if (tok == "W")
            boolean(true, "waveform");
        else if (tok == "SL")
            ptr(c.sideL, "side");
        else if (tok == "SR")
            ptr(c.sideR, "side");
        else if (tok == "DL")
            ptr(c.dryL, "dry");
        else if (tok == "DR")
            ptr(c.dryR, "dry");
        else if (tok == "Z")
            ptr(nullptr, "null");
        else if (tok == "N")
            integer(count, "count");
        else
            ADD_FAILURE() << "bad token " << tok;
    }
    EXPECT_EQ(a, r.argCount) << "type " << type << ": argument count";
}

std::string adapterPattern(int n)
{
    std::string s;
    for (int i = 0; i < n - 1; ++i)
        s += "A " + std::to_string(i) + " ";
    return s + "S " + std::to_string(n - 1) + " N";
}

std::string expectedPattern(int type)
{
    switch (type)
    {
    case 0:
        return "A 0 A 1 A 2 A 3 P 4 S 5 N";
    case 1:
        return "A 0 F 1 C 2 15 A 3 S 4 K 0 A 6 A 7 S 8 A 9 A 10 S 11 N";
    case 2:
        return "A 0 A 1 A 2 Z Z S 5 G 6 F 7 F 8 F 9 S 10 A 13 S 14 N";
    case 3:
        return ""; // polarity: checked separately
    case 4:
        return "A 0 A 1 A 2 A 3 K 1 S 4 N";
    case 5:
        return "A 2 P 1 P 0 S 3 N";
    case 6:
        return "T X A 0 A 1 A 3 S 6 S 7 S 2 DL DR S 4 N";
    case 7:
        return "T A 0 A 1 A 3 A 4 P 9 A 10 C 5 7 C 2 39 C 8 38 A 6 S 7 N";
    case 8:
        return "F 0 F 1 C 2 17 A 3 A 4 S 5 N";
    case 9:
        return ""; // level: checked separately
    case 10:
        return "A 1 A 7 F 2 F 0 F 3 F 4 F 5 F 6 S 8 N";
    case 11:
        return "T A 0 A 1 A 3 A 4 P 7 A 8 C 5 14 C 2 39 C 6 38 A 9 S 10 N";
    case 12:
    {
        std::string s = "SL SR T ";
        for (int b = 0; b < 8; ++b)
            s += "A " + std::to_string(2 * b) + " S " + std::to_string(2 * b + 1) + " ";
        return s + "S 16 S 17 S 18 S 19 F 20 A 32 S 33 L N W";
    }
    case 13:
    {
        std::string s = "S 0 S 1 F 2 F 3 F 4 ";
        for (int i = 5; i <= 23; ++i)
            s += "S " + std::to_string(i) + " ";
        return s + "B A 26 S 27 N"; // B: the Record Slots flag, checked separately
    }
    case 15:
        return "T C 0 7 F 1 C 2 39 A 3 S 4 A 5 C 6 14 C 7 38 F 8 F 9 S 10 A 11 A 12 A 13 A 14 "
               "A 15 S 16 N";
    case 16:
        return "A 0 K 0 K 0 K 0 K 0 A 7 A 8 A 9 A 10 F 1 A 15 F 16 K 0 K 0 K 0 K 0 K 0 K 0 K 0 "
               "K 0 K 0 K 0 K 0 K 0 A 50 S 51 N";
    case 91:
        return "A 0 F 4 F 5 F 6 F 7 A 11 A 12 A 13 A 14 F 15 A 16 F 17 F 31 F 32 F 33 F 34 F 35 "
               "F 36 F 37 F 38 F 39 F 40 F 41 F 42 A 53 S 54 N";
    case 76:
    {
        std::string s = "C 0 11 ";
        for (int i = 1; i <= 10; ++i)
            s += "A " + std::to_string(i) + " ";
        return s + "S 11 N";
    }
    case 89:
    {
        std::string s;
        for (int i = 0; i <= 12; ++i)
            s += "A " + std::to_string(i) + " ";
        return s + "F 13 A 14 S 15 N";
    }
    default:
        if (type >= 60 && type <= 90)
            return adapterPattern(fxtable::paramCount(type));
        return "";
    }
}

std::vector<int> allTypes()
{
    std::vector<int> t;
    for (int i = -2; i <= 95; ++i)
        t.push_back(i);
    return t;
}
} // namespace

namespace
{
// The "On" parameter of the types whose real object changes the audio, else -1.
int realEffectOn(int type)
{
    switch (type)
    {
    case 0:
        return 5;
    case 89:
        return 15;
    case 90:
        return 14;
    default:
        return -1;
    }
}

template <class Dsp> void expectPassThrough(int type, bool switchRealEffectsOff)
{
    Dsp dsp(type);
    dsp.create(48000.0, nullptr);
    dsp.setSampleRate(48000.0, 0);
    EXPECT_FALSE(dsp.isMissing()) << type;
    ParamBlocks params(fxtable::paramCount(type));
    if (switchRealEffectsOff && realEffectOn(type) >= 0)
        params.blocks[static_cast<size_t>(realEffectOn(type))].values[0] = 0.0f;
    Context c;
    for (int count : {1, 17, 64})
    {
        float l[64], r[64], l0[64], r0[64];
        for (int k = 0; k < 64; ++k)
        {
            l[k] = l0[k] = std::sin(0.3f * k) * 0.7f;
            r[k] = r0[k] = k == 5 ? std::nanf("") : -1e-38f * k;
        }
        Shape* made = reinterpret_cast<Shape*>(&made);
        const double result = dsp.process(l, r, params.data(), c.inputs(), count, made);
        EXPECT_EQ(result, 0.0) << type;
        EXPECT_EQ(made, nullptr) << type;
        EXPECT_EQ(std::memcmp(l, l0, sizeof l), 0) << type;
        EXPECT_EQ(std::memcmp(r, r0, sizeof r), 0) << type;
    }
}
} // namespace

// Every stand-in passes the audio through, and so do the real delay and freezes while off and
// faded out, and the adapters whose effect is not built yet.
TEST(FxUnitDsp, EveryTypePassesAudioThroughBitExact)
{
    for (int type : allTypes())
    {
        expectPassThrough<RecordingDsp>(type, false);
        expectPassThrough<FxUnitDsp>(type, true);
    }
}

TEST(FxUnitDsp, ArgumentFormsOfEveryType)
{
    for (int type : allTypes())
    {
        const std::string pattern = expectedPattern(type);
        if (pattern.empty())
            continue;
        RecordingDsp dsp(type);
        dsp.create(44100.0, nullptr);
        ParamBlocks params(fxtable::paramCount(type));
        Context c;
        float l[64] = {}, r[64] = {};
        Shape* made = nullptr;
        dsp.process(l, r, params.data(), c.inputs(), 40, made);
        const FxCallRecord* rec = lastCallOf(dsp);
        ASSERT_NE(rec, nullptr) << type;
        EXPECT_EQ(rec->left, l);
        EXPECT_EQ(rec->right, r);
        if (type == 13)
        {
            // Split at the flag that the description cannot name.
            const std::string head = pattern.substr(0, pattern.find(" B "));
            FxCallRecord front = *rec;
            const int headArgs = 5 + 19;
            front.argCount = headArgs;
            expectArgs(front, head, params.data(), c, 40, type);
            EXPECT_EQ(rec->args[headArgs].kind, FxCallArg::Kind::boolean);
            FxCallRecord back = *rec;
            back.argCount = rec->argCount - headArgs - 1;
            for (int i = 0; i < back.argCount; ++i)
                back.args[i] = rec->args[headArgs + 1 + i];
            expectArgs(back, "A 26 S 27 N", params.data(), c, 40, type);
            continue;
        }
        expectArgs(*rec, pattern, params.data(), c, 40, type);
    }
}

TEST(FxUnitDsp, SwitchChoicePolarityAndLevelEdges)
{
    Context c;
    float l[64] = {}, r[64] = {};
    Shape* made = nullptr;

    // Flanger polarity: -1 from exactly 0.5 on, +1 below and for NaN.
    {
        FxUnitDsp dsp(3);
        dsp.create(44100.0, nullptr);
        ParamBlocks params(6);
        const std::pair<float, double> cases[] = {
            {0.5f, -1.0}, {0.49f, 1.0}, {1.0f, -1.0}, {std::nanf(""), 1.0}};
        for (const auto& cs : cases)
        {
            params.blocks[2].values[0] = cs.first;
            params.blocks[5].values[0] = 0.5f; // "On" at exactly 0.5 is off
            dsp.process(l, r, params.data(), c.inputs(), 8, made);
            const FxCallRecord& rec = dsp.flangerChorus->lastCall();
            ASSERT_EQ(rec.argCount, 11);
            EXPECT_EQ(rec.args[8].real, cs.second) << cs.first;
            EXPECT_FALSE(rec.args[9].boolean);
        }
    }
    // Live Control "Level": the last value when it varies, the first one otherwise.
    {
        FxUnitDsp dsp(9);
        dsp.create(44100.0, nullptr);
        ParamBlocks params(12);
        params.blocks[6].varies = 1;
        dsp.process(l, r, params.data(), c.inputs(), 20, made);
        EXPECT_EQ(dsp.liveControl->lastCall().args[10].real, params.blocks[6].values[19]);
        params.blocks[6].varies = 0;
        dsp.process(l, r, params.data(), c.inputs(), 20, made);
        EXPECT_EQ(dsp.liveControl->lastCall().args[10].real, params.blocks[6].values[0]);
        EXPECT_EQ(dsp.liveControl->lastCall().args[0].pointer, &c.midi);
        EXPECT_EQ(dsp.liveControl->lastCall().args[1].integer, 17);
    }
    // YRX2 "Record Slots": exactly 0 is false, anything else (NaN too) true.
    {
        FxUnitDsp dsp(13);
        dsp.create(44100.0, nullptr);
        EXPECT_EQ(dsp.slotRecorder->initCalls, 1);
        ParamBlocks params(28);
        const std::pair<float, bool> cases[] = {
            {0.0f, false}, {-0.0f, false}, {1e-9f, true}, {std::nanf(""), true}};
        for (const auto& cs : cases)
        {
            params.blocks[24].values[0] = cs.first;
            dsp.process(l, r, params.data(), c.inputs(), 8, made);
            EXPECT_EQ(dsp.slotRecorder->lastCall().args[24].boolean, cs.second) << cs.first;
        }
    }
    // Distortion "Grid X Size": 64 at 0, 2 at 1.
    {
        FxUnitDsp dsp(2);
        dsp.create(44100.0, nullptr);
        ParamBlocks params(15);
        for (const auto& cs : {std::pair<float, int>{0.0f, 64}, {1.0f, 2}, {0.5f, 33}})
        {
            params.blocks[6].values[0] = cs.first;
            dsp.process(l, r, params.data(), c.inputs(), 8, made);
            EXPECT_EQ(dsp.distortion->lastCall().args[9].integer, cs.second);
        }
    }
    // Filter "Type": 0.5 of 15 choices is 7.
    {
        FxUnitDsp dsp(1);
        dsp.create(44100.0, nullptr);
        ParamBlocks params(12);
        for (const auto& cs : {std::pair<float, int>{0.5f, 7}, {1.0f, 14}, {0.0f, 0}})
        {
            params.blocks[2].values[0] = cs.first;
            dsp.process(l, r, params.data(), c.inputs(), 8, made);
            EXPECT_EQ(dsp.filter->lastCall().args[3].integer, cs.second);
        }
    }
}

TEST(FxUnitDsp, VolumeWritesTheProcessorHooksEvenWithoutAudio)
{
    FxUnitDsp dsp(6);
    dsp.create(44100.0, nullptr);
    ParamBlocks params(8);
    Context c;
    float l[64] = {}, r[64] = {};
    Shape* made = nullptr;
    auto set = [&](int i, float v) { params.blocks[i].values[0] = v; };

    // Main D/W on: the follow byte takes SYNC; WET REC on: the indicator is read.
    set(2, 1.0f);
    set(5, 1.0f);
    set(6, 1.0f);
    dsp.volume->recordIndicator = 0.25f;
    FxBlockInputs in = c.inputs();
    in.dryLeft = in.dryRight = nullptr; // the idle pass
    dsp.process(nullptr, nullptr, params.data(), in, 16, made);
    EXPECT_EQ(dsp.volume->processCalls, 0);
    EXPECT_TRUE(c.follow);
    EXPECT_EQ(c.indicator, 0.25f);

    // Main D/W off: the follow byte stays; WET REC off: the indicator stays.
    set(2, 0.5f);
    set(5, 0.0f);
    set(6, 0.0f);
    dsp.volume->recordIndicator = 0.75f;
    dsp.process(l, r, params.data(), c.inputs(), 16, made);
    EXPECT_EQ(dsp.volume->processCalls, 1);
    EXPECT_TRUE(c.follow);
    EXPECT_EQ(c.indicator, 0.25f);

    set(2, 0.9f);
    dsp.process(l, r, params.data(), c.inputs(), 16, made);
    EXPECT_FALSE(c.follow);
}

TEST(FxUnitDsp, TandrelGetsTheUpstreamValueAndFreezeResultsComeBack)
{
    Context c;
    float l[64] = {}, r[64] = {};
    Shape* made = nullptr;
    {
        FxUnitDsp dsp(15);
        dsp.create(44100.0, nullptr);
        ParamBlocks params(17);
        FxBlockInputs in = c.inputs();
        in.upstreamValue = 0.625;
        dsp.process(l, r, params.data(), in, 4, made);
        EXPECT_EQ(dsp.tandrel->upstreamValue, 0.625);
    }
    for (int type : {16, 91})
    {
        FxUnitDsp dsp(type);
        dsp.create(44100.0, nullptr);
        ParamBlocks params(fxtable::paramCount(type));
        FreezeMachineStandIn* fm = type == 16 ? dsp.freezeMachine : dsp.freezeMachine91;
        fm->nextResult = 0.5;
        EXPECT_EQ(dsp.process(l, r, params.data(), c.inputs(), 4, made), 0.5);
        EXPECT_EQ(dsp.process(l, r, params.data(), c.inputs(), 4, made), 0.0);
    }
}

namespace
{
struct FreezeCut
{
    RecordingDsp dsp{89};
    ParamBlocks params{16};
    Context c;
    float l[64] = {}, r[64] = {};

    FreezeCut()
    {
        dsp.create(44100.0, nullptr);
        for (auto& b : params.blocks)
        {
            std::fill(b.values, b.values + 64, 0.0f);
            b.varies = 0;
        }
        params.blocks[15].values[0] = 1.0f; // On
    }
    void rise(int param, int at)
    {
        FxParamBlock& b = params.blocks[param];
        b.varies = 1;
        for (int k = 0; k < 64; ++k)
            b.values[k] = k >= at ? 1.0f : 0.0f;
    }
    // The pieces of the last block as (offset, count).
    std::vector<std::pair<int, int>> run(int count, bool playing = true)
    {
        RecordingAdapter& a = *dsp.adapterOf();
        const int before = a.processCalls;
        FxBlockInputs in = c.inputs();
        in.playing = playing;
        Shape* made = nullptr;
        dsp.process(l, r, params.data(), in, count, made);
        std::vector<std::pair<int, int>> pieces;
        for (int n = a.processCalls - before - 1; n >= 0; --n)
        {
            const FxCallRecord& rec = a.lastCall(n);
            pieces.emplace_back(static_cast<int>(rec.left - l),
                                static_cast<int>(rec.args[rec.argCount - 1].integer));
            EXPECT_EQ(rec.right - r, rec.left - l);
        }
        return pieces;
    }
};
using Pieces = std::vector<std::pair<int, int>>;
} // namespace

TEST(FxUnitDsp, SpectralFreezeBlockIsCutAtRisingFreezes)
{
    {
        FreezeCut f;
        f.rise(2, 10);
        f.rise(0, 40);
        EXPECT_EQ(f.run(64), (Pieces{{0, 10}, {10, 30}, {40, 24}}));
        // The pieces' arrays start at the piece; a constant parameter is not advanced.
        const FxCallRecord& last = f.dsp.adapterOf()->lastCall();
        EXPECT_EQ(last.args[0].pointer, f.params.blocks[0].values + 40);
        EXPECT_EQ(last.args[2].pointer, f.params.blocks[1].values);
    }
    {
        FreezeCut f; // two freezes rising at the same sample: one cut
        f.rise(4, 20);
        f.rise(6, 20);
        EXPECT_EQ(f.run(64), (Pieces{{0, 20}, {20, 44}}));
    }
    {
        FreezeCut f; // no cut: constant, starting high, ending low
        f.params.blocks[0].values[0] = 1.0f;
        f.rise(2, 0);
        f.rise(4, 10);
        for (int k = 30; k < 64; ++k)
            f.params.blocks[4].values[k] = 0.0f;
        EXPECT_EQ(f.run(64), (Pieces{{0, 64}}));
    }
    {
        FreezeCut f; // a one-sample block is never cut
        f.rise(0, 0);
        EXPECT_EQ(f.run(1), (Pieces{{0, 1}}));
    }
    {
        FreezeCut f; // the cut follows the block length
        f.rise(6, 12);
        EXPECT_EQ(f.run(12), (Pieces{{0, 12}}));
        EXPECT_EQ(f.run(13), (Pieces{{0, 12}, {12, 1}}));
    }
}

TEST(FxUnitDsp, SpectralFreezeOnFollowsTheTransportAndThePiece)
{
    FreezeCut f;
    f.params.blocks[13].varies = 1;
    for (int k = 0; k < 64; ++k)
        f.params.blocks[13].values[k] = 0.01f * k;
    f.rise(0, 30);
    f.run(64);
    const RecordingAdapter& a = *f.dsp.adapterOf();
    // Second piece: the radius at its first sample, On still on.
    EXPECT_FLOAT_EQ(static_cast<float>(a.lastCall().args[26].real), 0.30f);
    EXPECT_TRUE(a.lastCall().args[29].boolean);

    // Stopped transport with a constant On: the effect runs switched off.
    f.run(64, false);
    EXPECT_FALSE(a.lastCall().args[29].boolean);
    EXPECT_EQ(f.params.blocks[15].values[0], 0.0f);

    // A varying On is read per piece at the piece's start.
    FreezeCut g;
    g.rise(15, 30);
    g.rise(0, 30);
    g.run(64, false);
    const RecordingAdapter& b = *g.dsp.adapterOf();
    EXPECT_FALSE(b.lastCall(1).args[29].boolean);
    EXPECT_TRUE(b.lastCall(0).args[29].boolean);
}

namespace
{
template <class Dsp> void expectLifeCycle(int type)
{
    Dsp dsp(type);
    const bool hasObject = type >= 0 && type <= 91 && type != 14 && !(type >= 19 && type <= 59);
    EXPECT_EQ(dsp.isMissing(), hasObject) << type;
    dsp.create(22050.0, nullptr);
    EXPECT_FALSE(dsp.isMissing()) << type;
    dsp.setSampleRate(96000.0, 7);
    dsp.resetHistory();
    dsp.destroy();
    EXPECT_EQ(dsp.isMissing(), hasObject) << type;
}
} // namespace

TEST(FxUnitDsp, CreateReRateResetAndDestroy)
{
    for (int type : allTypes())
    {
        expectLifeCycle<RecordingDsp>(type);
        expectLifeCycle<FxUnitDsp>(type);
    }
    RecordingDsp delay(0), reverb(5), ambrelo(10), filter(1), bleach(12), adapter(62);
    for (RecordingDsp* d : {&delay, &reverb, &ambrelo, &filter, &bleach, &adapter})
    {
        d->resetHistory(); // before creation: nothing to reset
        d->create(44100.0, nullptr);
        d->setSampleRate(48000.0, 5);
        d->resetHistory();
    }
    EXPECT_EQ(delay.delay->clearCalls, 1);
    EXPECT_EQ(reverb.reverb->clearCalls, 1);
    EXPECT_EQ(ambrelo.ambrelo->clearCalls, 1);
    EXPECT_EQ(filter.filter->clearCalls, 0);
    EXPECT_EQ(bleach.noiseBleach->lastLatency, 5);
    EXPECT_EQ(bleach.noiseBleach->lastRate, 48000.0);
    EXPECT_EQ(delay.delay->constructRate, 44100.0);
    EXPECT_EQ(delay.delay->lastRate, 48000.0);
    EXPECT_EQ(delay.delay->lastLatency, 0); // the latency reaches Noise Bleach only
    EXPECT_EQ(adapter.adapterOf()->lastRate, 48000.0);
    EXPECT_EQ(adapter.adapterOf()->constructRate, 44100.0);
    float bands[32];
    bool frozen = false;
    EXPECT_FALSE(adapter.getSpectrumBands(bands, frozen));
}

TEST(FxUnitDsp, RealDelayIsReRatedAndClearedThroughTheUnitSteps)
{
    FxUnitDsp dsp(0);
    dsp.resetHistory(); // nothing built yet
    dsp.create(44100.0, nullptr);
    ASSERT_NE(dsp.delay, nullptr);
    EXPECT_EQ(dsp.delay->getSampleRate(), 44100.0);
    dsp.setSampleRate(48000.0, 5);
    EXPECT_EQ(dsp.delay->getSampleRate(), 48000.0);
    EXPECT_EQ(dsp.delay->getBufferLength(), 8 * 48000);

    // Some history, then the unit's reset: the lines restart from silence at position 0.
    ParamBlocks params(6);
    for (auto& b : params.blocks)
        b.varies = 0;
    params.blocks[5].values[0] = 1.0f;
    Context c;
    float l[64], r[64];
    std::fill(l, l + 64, 0.5f);
    std::fill(r, r + 64, 0.5f);
    Shape* made = nullptr;
    dsp.process(l, r, params.data(), c.inputs(), 64, made);
    EXPECT_EQ(dsp.delay->getWritePosition(), 64);
    EXPECT_GT(dsp.delay->getCurrentDelay(0), 0.0f);
    const float fade = dsp.delay->getFadeValue();
    dsp.resetHistory();
    EXPECT_EQ(dsp.delay->getWritePosition(), 0);
    EXPECT_EQ(dsp.delay->getCurrentDelay(0), -1.0f);
    EXPECT_EQ(dsp.delay->getFadeValue(), fade);
    const float* line = dsp.delay->getLine(0);
    EXPECT_TRUE(std::all_of(line, line + 64, [](float x) { return x == 0.0f; }));
}

TEST(FxUnitDsp, RealAdaptersAreBuiltPerTypeAndOnlyTheSpectralFreezeHasBands)
{
    for (int type = 60; type <= 90; ++type)
    {
        FxUnitDsp dsp(type);
        dsp.create(44100.0, nullptr);
        FxPluginAdapter* a = dsp.adapterOf();
        ASSERT_NE(a, nullptr) << type;
        EXPECT_EQ(a->getTraits().nbrSlots, fxAdapterTraits(type).nbrSlots) << type;
        EXPECT_EQ(a->hasEffect(), type == 89 || type == 90) << type;
        // A re-rate resets only the effect; the adapter keeps its own rate and fade.
        dsp.setSampleRate(48000.0, 3);
        EXPECT_EQ(a->getSampleRate(), 44100.0) << type;
        EXPECT_EQ(a->getFade(), 0.0f) << type;
        float bands[32];
        bool frozen = true;
        EXPECT_EQ(dsp.getSpectrumBands(bands, frozen), type == 89) << type;
    }
}

// The argument forms that the recording adapter saw, driven into the real adapters of the freeze
// types: every slot that the unit feeds reaches the effect with its first value.
TEST(FxUnitDsp, RealFreezeAdaptersReceiveTheUnitParameters)
{
    for (int type : {89, 90})
    {
        FxUnitDsp dsp(type);
        dsp.create(44100.0, nullptr);
        const int n = fxtable::paramCount(type);
        ParamBlocks params(n);
        for (int i = 0; i < n; ++i)
            params.blocks[static_cast<size_t>(i)].varies = 0;
        params.blocks[static_cast<size_t>(n - 2)].values[0] = 1.0f; // Dry/Wet
        params.blocks[static_cast<size_t>(n - 1)].values[0] = 1.0f; // On
        // The radius of type 89 varies and is handed on as its first value.
        if (type == 89)
            params.blocks[13].varies = 1;
        Context c;
        float l[64] = {}, r[64] = {};
        Shape* made = nullptr;
        dsp.process(l, r, params.data(), c.inputs(), 64, made);
        const FxPluginAdapter& a = *dsp.adapterOf();
        EXPECT_GT(a.getFade(), 0.0f) << type;
        for (int k = 0; k < a.getTraits().nbrSlots; ++k)
            EXPECT_EQ(a.getCachedValue(k), params.blocks[static_cast<size_t>(k)].values[0])
                << type << " slot " << k;
    }
}
