#include "engine/units/FxUnitDsp.h"
#include "engine/modules/Wendle_FX_Delay.h"
#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/Shape.h"
#include "engine/units/FxTypeTable.h"
#include "engine/units/FxUnitDspImpl.h"
#include "engine/units/adapters/FxPluginAdapter.h"
#include "tests/engine/units/FxStandIns.h"
#include "tests/engine/units/FxUnitTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// What a recording object returns: 0 as a block result, null as a curve.
struct AnyResult
{
    operator double() const { return 0.0; }
    template <class T> operator T*() const { return nullptr; }
};
} // namespace

// The unit's dispatch with a recording object in the place of every type's object, so that the
// argument lists that each row's binding builds can be read back through the same switches.
template <int32_t FxTypeIdValue> using RecordingOf = FxPassThroughStandIn<FxTypeIdValue, AnyResult>;
using RecordingDsp = BasicFxUnitDsp<RecordingOf>;
template class BasicFxUnitDsp<RecordingOf>;

namespace
{
// The rows of the type table.
struct Row
{
    int32_t id;
    const char* name;
    bool hasObject;
    bool adapter; // runs an effect through the effect adapter
};
const Row rows[] = {
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    {id, #name, binding::hasObject, std::is_same_v<objectClass, FxPluginAdapter>},
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
};

// Every id of the table and a few beyond it.
std::vector<int> allTypes()
{
    std::vector<int> t;
    for (int i = FxTypeId::firstType - 2; i <= FxTypeId::lastType + 4; ++i)
        t.push_back(i);
    return t;
}

// The parameter named "On" of a type, or -1.
int onParameter(int type)
{
    for (int i = 0; i < fxtable::paramCount(type); ++i)
        if (std::strcmp(fxtable::findParam(type, i)->shortName, "On") == 0)
            return i;
    return -1;
}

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
    Shape curves[2];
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
        in.hostBlockLength = 150;
        in.recordIndicator = &indicator;
        in.waveformEnabled = true;
        in.firstCurve = &curves[0];
        in.secondCurve = &curves[1];
        return in;
    }
};

// One argument as the object should receive it, in the forms of the unit's block dispatch.
struct Arg
{
    enum Kind
    {
        array,     // values pointer and varies flag of a parameter
        values,    // values pointer alone
        single,    // a parameter's values pointer with varies 0: its first value, constant
        value,     // values[0]
        switchOn,  // values[0] > 0.5
        choice,    // choice of n
        gridSize,  // 64 - choice of 63
        polarity,  // -1 from 0.5 on, else +1
        lastValue, // values[count - 1] when it varies, else values[0]
        notZero,   // values[0] != 0
        constant,  // a float constant
        triggers,
        transport,
        midi,
        offset,
        hostBlockLength,
        waveform,
        sideLeft,
        sideRight,
        dryLeft,
        dryRight,
        firstCurve,
        secondCurve,
        count
    };
    Kind kind;
    int param = 0;
    double n = 0.0; // the choices, or the constant
};
Arg arr(int i)
{
    return {Arg::array, i};
}
Arg vals(int i)
{
    return {Arg::values, i};
}
Arg val(int i)
{
    return {Arg::value, i};
}
Arg sw(int i)
{
    return {Arg::switchOn, i};
}
Arg choice(int i, int n)
{
    return {Arg::choice, i, double(n)};
}
Arg constant(double x)
{
    return {Arg::constant, 0, x};
}
Arg form(Arg::Kind k, int i)
{
    return {k, i};
}
Arg ctx(Arg::Kind k)
{
    return {k};
}
const Arg countArg = {Arg::count};

// The argument forms of every type with an object of its own argument list (none: the object
// never runs); the adapter types not listed take the frame's form (adapterForms).
struct FormRow
{
    int32_t type;
    std::vector<Arg> args;
};
std::vector<Arg> arrays(int from, int to)
{
    std::vector<Arg> a;
    for (int i = from; i <= to; ++i)
        a.push_back(arr(i));
    return a;
}
std::vector<Arg> join(std::initializer_list<std::vector<Arg>> parts)
{
    std::vector<Arg> a;
    for (const auto& p : parts)
        a.insert(a.end(), p.begin(), p.end());
    return a;
}
// Arrays 0 to n - 2 (the last of them "Dry/Wet"), then "On".
std::vector<Arg> adapterForms(int paramCount)
{
    return join({arrays(0, paramCount - 2), {sw(paramCount - 1), countArg}});
}
const std::vector<FormRow>& forms()
{
    using namespace FxTypeId;
    auto t = ctx;
    static const std::vector<FormRow> rows = {
        {delay, {arr(0), arr(1), arr(2), arr(3), vals(4), sw(5), countArg}},
        {filter,
         {arr(0), val(1), choice(2, 15), arr(3), sw(4), constant(0), arr(6), arr(7), sw(8), arr(9),
          arr(10), sw(11), countArg}},
        {distortion,
         {arr(0), arr(1), arr(2), t(Arg::firstCurve), t(Arg::secondCurve), sw(5),
          form(Arg::gridSize, 6), val(7), val(8), val(9), sw(10), arr(13), sw(14), countArg}},
        {flangerChorus, {arr(0), arr(1), arr(4), arr(3), form(Arg::polarity, 2), sw(5), countArg}},
        {phaser, {arr(0), arr(1), arr(2), arr(3), constant(1), sw(4), countArg}},
        {reverb, {arr(2), vals(1), vals(0), sw(3), countArg}},
        {volume,
         {t(Arg::transport), t(Arg::offset), arr(0), arr(1), arr(3), sw(6), sw(7), sw(2),
          t(Arg::dryLeft), t(Arg::dryRight), sw(4), countArg}},
        {ringAmpMod,
         {t(Arg::triggers), arr(0), arr(1), arr(3), arr(4), vals(9), arr(10), choice(5, 7),
          choice(2, 39), choice(8, 38), arr(6), sw(7), countArg}},
        {bitSamplerate, {val(0), val(1), choice(2, 17), arr(3), arr(4), sw(5), countArg}},
        {liveControl,
         {t(Arg::midi), t(Arg::offset), t(Arg::hostBlockLength), choice(1, 16), choice(2, 16),
          sw(3), sw(4), sw(5), sw(8), sw(9), sw(0), form(Arg::lastValue, 6), sw(11), countArg}},
        {ambrelo,
         {arr(1), arr(7), val(2), val(0), val(3), val(4), val(5), val(6), sw(8), countArg}},
        {flux,
         {t(Arg::triggers), arr(0), arr(1), arr(3), arr(4), vals(7), arr(8), choice(5, 14),
          choice(2, 39), choice(6, 38), arr(9), sw(10), countArg}},
        {noiseBleach, join({{t(Arg::sideLeft), t(Arg::sideRight)},
                            {arr(0), sw(1), arr(2), sw(3), arr(4), sw(5), arr(6), sw(7), arr(8),
                             sw(9), arr(10), sw(11), arr(12), sw(13), arr(14), sw(15)},
                            {sw(16), sw(17), sw(18), sw(19), val(20), arr(32), sw(33), countArg,
                             t(Arg::waveform)}})},
        {slotRecorder,
         join({{sw(0), sw(1), val(2), val(3), val(4)},
               {sw(5), sw(6), sw(7), sw(8), sw(9), sw(10), sw(11), sw(12), sw(13), sw(14), sw(15),
                sw(16), sw(17), sw(18), sw(19), sw(20), sw(21), sw(22), sw(23)},
               {form(Arg::notZero, 24), arr(26), sw(27), countArg}})},
        {tandrel,
         {t(Arg::triggers), choice(0, 7), val(1), choice(2, 39), arr(3), sw(4), arr(5),
          choice(6, 14), choice(7, 38), val(8), val(9), sw(10), arr(11), arr(12), arr(13), arr(14),
          arr(15), sw(16), countArg}},
        // Velmar holds the per-slot crystalise and comb settings at 0.
        {freezeMachine, join({{arr(0), constant(0), constant(0), constant(0), constant(0), arr(7),
                               arr(8), arr(9), arr(10), val(1), arr(15), val(16)},
                              std::vector<Arg>(12, constant(0)),
                              {arr(50), sw(51), countArg}})},
        // Created, re-rated and deleted, never run.
        {bromFx, {}},
        {bromVc, {}},
        {woxFreezeMachine, join({{arr(0), val(4), val(5), val(6), val(7), arr(11), arr(12), arr(13),
                                  arr(14), val(15), arr(16), val(17)},
                                 {val(31), val(32), val(33), val(34), val(35), val(36), val(37),
                                  val(38), val(39), val(40), val(41), val(42)},
                                 {arr(53), sw(54), countArg}})},
        {woxMoogLpf, join({{choice(0, 11)}, arrays(1, 10), {sw(11), countArg}})},
        {woxSpectralFreeze,
         join({arrays(0, 12), {form(Arg::single, 13), arr(14), sw(15), countArg}})},
    };
    return rows;
}
const std::vector<Arg>* formsOf(int32_t type)
{
    for (const FormRow& r : forms())
        if (r.type == type)
            return &r.args;
    return nullptr;
}

// Checks a recorded argument list against the expected forms.
void expectArgs(const FxCallRecord& r, const std::vector<Arg>& want, const FxParamBlock* p,
                Context& c, int32_t count, int type)
{
    int a = 0;
    auto next = [&]() -> const FxCallArg&
    {
        EXPECT_LT(a, r.argCount) << "type " << type << ": too few arguments";
        return r.args[a < r.argCount ? a++ : 0];
    };
    auto where = [&] { return testing::Message() << "type " << type << " arg " << a - 1; };
    auto ptr = [&](const void* expected)
    {
        const FxCallArg& x = next();
        EXPECT_EQ(x.kind, FxCallArg::Kind::pointer) << where();
        EXPECT_EQ(x.pointer, expected) << where();
    };
    auto integer = [&](int64_t expected)
    {
        const FxCallArg& x = next();
        EXPECT_EQ(x.kind, FxCallArg::Kind::integer) << where();
        EXPECT_EQ(x.integer, expected) << where();
    };
    auto real = [&](double expected)
    {
        const FxCallArg& x = next();
        EXPECT_EQ(x.kind, FxCallArg::Kind::real) << where();
        EXPECT_EQ(x.real, expected) << where();
    };
    auto boolean = [&](bool expected)
    {
        const FxCallArg& x = next();
        EXPECT_EQ(x.kind, FxCallArg::Kind::boolean) << where();
        EXPECT_EQ(x.boolean, expected) << where();
    };
    for (const Arg& w : want)
    {
        const FxParamBlock& b = p[w.param];
        switch (w.kind)
        {
        case Arg::array:
            ptr(b.values);
            integer(b.varies);
            break;
        case Arg::values:
            ptr(b.values);
            break;
        case Arg::single:
            ptr(b.values);
            integer(0);
            break;
        case Arg::value:
            real(b.values[0]);
            break;
        case Arg::switchOn:
            boolean(b.values[0] > 0.5f);
            break;
        case Arg::choice:
            integer(quantizeChoiceIndex(b.values[0], int(w.n)));
            break;
        case Arg::gridSize:
            integer(64 - quantizeChoiceIndex(b.values[0], 63));
            break;
        case Arg::polarity:
            real(b.values[0] >= 0.5f ? -1.0 : 1.0);
            break;
        case Arg::lastValue:
            real(b.varies != 0 ? b.values[count - 1] : b.values[0]);
            break;
        case Arg::notZero:
            boolean(b.values[0] != 0.0f);
            break;
        case Arg::constant:
            real(w.n);
            break;
        case Arg::triggers:
            ptr(c.triggers);
            break;
        case Arg::transport:
            ptr(&c.transport);
            break;
        case Arg::midi:
            ptr(&c.midi);
            break;
        case Arg::offset:
            integer(17);
            break;
        case Arg::hostBlockLength:
            integer(150);
            break;
        case Arg::waveform:
            boolean(true);
            break;
        case Arg::sideLeft:
            ptr(c.sideL);
            break;
        case Arg::sideRight:
            ptr(c.sideR);
            break;
        case Arg::dryLeft:
            ptr(c.dryL);
            break;
        case Arg::dryRight:
            ptr(c.dryR);
            break;
        case Arg::firstCurve:
            ptr(&c.curves[0]);
            break;
        case Arg::secondCurve:
            ptr(&c.curves[1]);
            break;
        case Arg::count:
            integer(count);
            break;
        }
    }
    EXPECT_EQ(a, r.argCount) << "type " << type << ": argument count";
}

template <class Dsp> void expectPassThrough(int type, bool switchOff)
{
    Dsp dsp(type);
    dsp.create(48000.0, nullptr);
    dsp.setSampleRate(48000.0, 0);
    EXPECT_FALSE(dsp.isMissing()) << type;
    ParamBlocks params(fxtable::paramCount(type));
    if (switchOff && onParameter(type) >= 0)
        params.blocks[static_cast<size_t>(onParameter(type))].values[0] = 0.0f;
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

// Each row's object receives the argument forms of its type, through the row's binding.
TEST(FxUnitDsp, ArgumentFormsOfEveryType)
{
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::vector<Arg>* listed = formsOf(row.id);
        if (!row.hasObject)
        {
            EXPECT_EQ(listed, nullptr);
            continue;
        }
        const int paramCount = fxtable::paramCount(row.id);
        // Types of their own form are listed; the other adapter types take the frame's.
        ASSERT_TRUE(listed != nullptr || row.adapter);
        const std::vector<Arg> want = listed != nullptr ? *listed : adapterForms(paramCount);

        RecordingDsp dsp(row.id);
        dsp.create(44100.0, nullptr);
        ParamBlocks params(paramCount);
        Context c;
        float l[64] = {}, r[64] = {};
        Shape* made = nullptr;
        dsp.process(l, r, params.data(), c.inputs(), 40, made);
        const FxCallRecorder* recorder = dsp.objectAs<FxCallRecorder>();
        ASSERT_NE(recorder, nullptr);
        ASSERT_EQ(recorder->processCalls, want.empty() ? 0 : 1);
        if (want.empty())
            continue;
        const FxCallRecord& rec = recorder->lastCall();
        EXPECT_EQ(rec.left, l);
        EXPECT_EQ(rec.right, r);
        expectArgs(rec, want, params.data(), c, 40, row.id);
    }
}

TEST(FxUnitDsp, SwitchChoicePolarityAndLevelEdges)
{
    Context c;
    float l[64] = {}, r[64] = {};
    Shape* made = nullptr;

    // Flanger polarity: -1 from exactly 0.5 on, +1 below and for NaN.
    {
        RecordingDsp dsp(FxTypeId::flangerChorus);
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
        RecordingDsp dsp(FxTypeId::liveControl);
        dsp.create(44100.0, nullptr);
        ParamBlocks params(12);
        params.blocks[6].varies = 1;
        dsp.process(l, r, params.data(), c.inputs(), 20, made);
        EXPECT_EQ(dsp.liveControl->lastCall().args[11].real, params.blocks[6].values[19]);
        params.blocks[6].varies = 0;
        dsp.process(l, r, params.data(), c.inputs(), 20, made);
        EXPECT_EQ(dsp.liveControl->lastCall().args[11].real, params.blocks[6].values[0]);
        EXPECT_EQ(dsp.liveControl->lastCall().args[0].pointer, &c.midi);
        EXPECT_EQ(dsp.liveControl->lastCall().args[1].integer, 17);
    }
    // YRX2 "Record Slots": exactly 0 is false, anything else (NaN too) true.
    {
        RecordingDsp dsp(FxTypeId::slotRecorder);
        dsp.create(44100.0, nullptr);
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
        RecordingDsp dsp(FxTypeId::distortion);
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
        RecordingDsp dsp(FxTypeId::filter);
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
    RecordingDsp dsp(FxTypeId::volume);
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

// The per-block context reaches the Velmar engine right before it runs and the BROM VC engine,
// which runs nothing; the WOX Freeze Machine gets none. A block without a context (as the
// processor delivers it) overwrites the last one.
TEST(FxUnitDsp, BlockContextReachesVelmarAndBromVc)
{
    Context c;
    float l[64] = {}, r[64] = {};
    Shape* made = nullptr;
    int context = 0;
    FxBlockInputs in = c.inputs();
    struct Case
    {
        int type;
        bool receives;
        int processCalls;
    };
    for (const Case& cs :
         {Case{FxTypeId::freezeMachine, true, 1}, Case{FxTypeId::woxFreezeMachine, false, 1},
          Case{FxTypeId::bromVc, true, 0}})
    {
        SCOPED_TRACE(cs.type);
        ParamBlocks params(fxtable::paramCount(cs.type));
        // The recording objects show the order: the context comes before the engine runs.
        RecordingDsp recording(cs.type);
        recording.create(44100.0, nullptr);
        in.blockContext = &context;
        recording.process(l, r, params.data(), in, 16, made);
        auto check = [&cs](const auto& object)
        {
            EXPECT_EQ(object.contextCalls, cs.receives ? 1 : 0);
            EXPECT_EQ(object.processCalls, cs.processCalls);
            if (cs.receives && cs.processCalls > 0)
            {
                EXPECT_EQ(object.callsBeforeContext, 0);
            }
        };
        if (cs.type == FxTypeId::bromVc)
            check(*recording.bromVc);
        else if (cs.type == FxTypeId::freezeMachine)
            check(*recording.freezeMachine);
        else
            check(*recording.woxFreezeMachine);

        // The engines themselves hold it.
        FxUnitDsp dsp(cs.type);
        dsp.create(44100.0, nullptr);
        auto held = [&dsp, &cs]
        {
            return cs.type == FxTypeId::bromVc          ? dsp.bromVc->getBlockContext()
                   : cs.type == FxTypeId::freezeMachine ? dsp.freezeMachine->getBlockContext()
                                                        : dsp.woxFreezeMachine->getBlockContext();
        };
        EXPECT_EQ(held(), nullptr);
        dsp.process(l, r, params.data(), in, 16, made);
        EXPECT_EQ(held(), cs.receives ? &context : nullptr);
        in.blockContext = nullptr;
        dsp.process(l, r, params.data(), in, 16, made);
        EXPECT_EQ(held(), nullptr);
    }
}

TEST(FxUnitDsp, TandrelGetsTheUpstreamValueAndFreezeResultsComeBack)
{
    Context c;
    float l[64] = {}, r[64] = {};
    Shape* made = nullptr;
    {
        FxUnitDsp dsp(FxTypeId::tandrel);
        dsp.create(44100.0, nullptr);
        ParamBlocks params(17);
        FxBlockInputs in = c.inputs();
        in.upstreamValue = 0.625;
        dsp.process(l, r, params.data(), in, 4, made);
        EXPECT_EQ(dsp.tandrel->getUpstreamValue(), 0.625);
    }
    // The freeze bindings hand back what their object returns...
    {
        FxPassThroughStandIn<FxTypeId::freezeMachine, double> fm(44100.0);
        ParamBlocks params(fxtable::paramCount(FxTypeId::woxFreezeMachine));
        FxBlockCall call{l, r, params.data(), 0, c.inputs(), 4};
        fm.nextResult = 0.5;
        EXPECT_EQ(VelmarBinding::process(fm, call), 0.5);
        fm.nextResult = 0.25;
        EXPECT_EQ(WoxFreezeMachineBinding::process(fm, call), 0.25);
        EXPECT_EQ(WoxFreezeMachineBinding::process(fm, call), 0.0);
    }
    // ...and the freeze machine itself reports nothing, on or off.
    for (int type : {FxTypeId::freezeMachine, FxTypeId::woxFreezeMachine})
    {
        FxUnitDsp dsp(type);
        dsp.create(44100.0, nullptr);
        ParamBlocks params(fxtable::paramCount(type));
        for (float on : {1.0f, 0.0f})
        {
            params.blocks.back().values[0] = on;
            for (int b = 0; b < 8; ++b)
                EXPECT_EQ(dsp.process(l, r, params.data(), c.inputs(), 64, made), 0.0) << type;
        }
    }
}

namespace
{
struct FreezeCut
{
    RecordingDsp dsp{FxTypeId::woxSpectralFreeze};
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
        RecordingOf<FxTypeId::woxSpectralFreeze>& a = *dsp.woxSpectralFreeze;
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
        const FxCallRecord& last = f.dsp.woxSpectralFreeze->lastCall();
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
    // The recorded pieces: 13 arrays and the radius as (values, varies) pairs, Dry/Wet, On.
    const int radiusArg = 26;
    const int onArg = 30;
    FreezeCut f;
    f.params.blocks[13].varies = 1;
    for (int k = 0; k < 64; ++k)
        f.params.blocks[13].values[k] = 0.01f * k;
    f.rise(0, 30);
    f.run(64);
    const FxCallRecorder& a = *f.dsp.woxSpectralFreeze;
    // Second piece: the radius at its first sample as a single value, On still on.
    EXPECT_EQ(static_cast<const float*>(a.lastCall().args[radiusArg].pointer),
              f.params.blocks[13].values + 30);
    EXPECT_EQ(a.lastCall().args[radiusArg + 1].integer, 0);
    EXPECT_TRUE(a.lastCall().args[onArg].boolean);

    // Stopped transport with a constant On: the effect runs switched off.
    f.run(64, false);
    EXPECT_FALSE(a.lastCall().args[onArg].boolean);
    EXPECT_EQ(f.params.blocks[15].values[0], 0.0f);

    // A varying On is read per piece at the piece's start.
    FreezeCut g;
    g.rise(15, 30);
    g.rise(0, 30);
    g.run(64, false);
    const FxCallRecorder& b = *g.dsp.woxSpectralFreeze;
    EXPECT_FALSE(b.lastCall(1).args[onArg].boolean);
    EXPECT_TRUE(b.lastCall(0).args[onArg].boolean);
}

namespace
{
template <class Dsp> void expectLifeCycle(int type)
{
    Dsp dsp(type);
    // All types have an object but Quorrin and the empty ones.
    const bool hasObject =
        fxtable::isKnownType(type) && type != FxTypeId::quorrin && !fxtable::isEmptyType(type);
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
    using namespace FxTypeId;
    RecordingDsp delay(FxTypeId::delay), reverb(FxTypeId::reverb), ambrelo(FxTypeId::ambrelo),
        filter(FxTypeId::filter), bleach(noiseBleach), adapter(woxDelay);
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
    EXPECT_EQ(bleach.noiseBleach->clearCalls, 0);
    EXPECT_EQ(bleach.noiseBleach->lastLatency, 0); // re-rated with the rate alone
    EXPECT_EQ(bleach.noiseBleach->lastRate, 48000.0);
    EXPECT_EQ(delay.delay->constructRate, 44100.0);
    EXPECT_EQ(delay.delay->lastRate, 48000.0);
    EXPECT_EQ(delay.delay->lastLatency, 0);
    EXPECT_EQ(adapter.woxDelay->lastRate, 48000.0);
    EXPECT_EQ(adapter.woxDelay->constructRate, 44100.0);
    float bands[32];
    bool frozen = false;
    EXPECT_FALSE(adapter.getSpectrumBands(bands, frozen));
}

TEST(FxUnitDsp, RealDelayIsReRatedAndClearedThroughTheUnitSteps)
{
    FxUnitDsp dsp(FxTypeId::delay);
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
    using namespace FxTypeId;
    for (int type = firstAdapter; type <= lastAdapter; ++type)
    {
        FxUnitDsp dsp(type);
        dsp.create(44100.0, nullptr);
        FxPluginAdapter* a = dsp.objectAs<FxPluginAdapter>();
        ASSERT_NE(a, nullptr) << type;
        EXPECT_EQ(a->getTraits().nbrSlots, fxAdapterTraits(type).nbrSlots) << type;
        EXPECT_EQ(a->hasEffect(), unittest::adapterHasEffect(type)) << type;
        // A re-rate resets only the effect; the adapter keeps its own rate and fade.
        dsp.setSampleRate(48000.0, 3);
        EXPECT_EQ(a->getSampleRate(), 44100.0) << type;
        EXPECT_EQ(a->getFade(), 0.0f) << type;
        float bands[32];
        bool frozen = true;
        EXPECT_EQ(dsp.getSpectrumBands(bands, frozen), type == woxSpectralFreeze) << type;
    }
}

// The argument forms that the recording adapter saw, driven into the real adapters of the freeze
// types: every slot that the unit feeds reaches the effect with its first value.
TEST(FxUnitDsp, RealFreezeAdaptersReceiveTheUnitParameters)
{
    for (int type : {FxTypeId::woxSpectralFreeze, FxTypeId::woxVelvetFreeze})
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
        if (type == FxTypeId::woxSpectralFreeze)
            params.blocks[13].varies = 1;
        Context c;
        float l[64] = {}, r[64] = {};
        Shape* made = nullptr;
        dsp.process(l, r, params.data(), c.inputs(), 64, made);
        const FxPluginAdapter& a = *dsp.objectAs<FxPluginAdapter>();
        EXPECT_GT(a.getFade(), 0.0f) << type;
        for (int k = 0; k < a.getTraits().nbrSlots; ++k)
            EXPECT_EQ(a.getCachedValue(k), params.blocks[static_cast<size_t>(k)].values[0])
                << type << " slot " << k;
    }
}
