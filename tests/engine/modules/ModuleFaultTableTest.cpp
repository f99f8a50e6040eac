// The fault classes of every built-in module that processes audio, one row per effect type,
// each module built, re-rated, cleared and run through the unit's own dispatch and bindings
// (FxUnitDsp), with the type's default parameters and a few settings of the row's own that put
// the wet path to work.

#include "engine/modules/DistortionModule.h"
#include "engine/modules/FilterModule.h"
#include "engine/modules/Wendle_FX_Delay.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "engine/units/FxTypeTable.h"
#include "engine/units/FxUnitDsp.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{

struct Row
{
    const char* name;
    int32_t type;
    // (parameter index, value) in place of the type's defaults
    std::vector<std::pair<int, float>> settings;
    // Whether constant parameters give the same signal whatever the sub-block length.
    bool blockLengthInvariant = true;
    // Whether silence in ends in exact silence out: not for an oscillator or a looping grain.
    bool tailsEndInZeros = true;
};

const std::vector<Row>& rows()
{
    using namespace FxTypeId;
    static const std::vector<Row> table = {
        {"Delay", delay, {{0, 0.3f}, {1, 0.6f}, {2, 0.7f}}},
        {"Flanger/Chorus", flangerChorus, {{1, 0.9f}, {3, 0.2f}}},
        {"Phaser", phaser, {{0, 0.6f}, {1, 1.0f}, {2, 0.1f}}},
        {"Reverb", reverb, {{0, 0.5f}, {1, 0.2f}, {2, 1.0f}}},
        {"Ambrelo", ambrelo, {{0, 0.2f}, {2, 0.8f}, {7, 0.8f}}},
        // WS 0: most of the curves give a value other than 0 for silence.
        {"Bit/Samplerate", bitSamplerate, {{0, 0.4f}, {1, 1.0f}, {2, 0.0f}, {3, 1.0f}, {4, 1.0f}}},
        // The hold counter runs on from the left channel into the right one and back, so where
        // the holds fall depends on the sub-block length.
        {"Bit/Samplerate, held", bitSamplerate, {{1, 0.3f}, {3, 1.0f}, {4, 1.0f}}, false},
        {"Distortion", distortion, {{10, 1.0f}}},
        // "Type" choice k of 15 is k / 14. The state-variable pair alone ends in exact zeros;
        // the all-pass stage, the ladder and the vowel filter are effects of the DSP layer,
        // whose tails end in values far below hearing (denormals, or a residue near -270 dB)
        // that the processor's flush-to-zero removes. The ladder fades its mode in over its
        // first block, so its output depends on where the blocks fall.
        {"Filter band-pass", filter, {{0, 0.3f}, {1, 1.0f}, {2, 1.0f / 14.0f}}},
        {"Filter high-pass, all-pass first",
         filter,
         {{1, 0.9f}, {2, 2.0f / 14.0f}, {6, 0.6f}, {8, 1.0f}, {9, 0.8f}},
         true,
         false},
        {"Filter ladder BP4",
         filter,
         {{1, 0.7f}, {2, 5.0f / 14.0f}, {9, 0.5f}, {10, 0.7f}},
         false,
         false},
        // Thresholds above a quiet stretch, so that the gate closes and opens. Its followers
        // and gain ramps step once per block, so where the blocks fall shapes the gains.
        {"Noise Bleach",
         noiseBleach,
         {{0, 0.3f}, {4, 0.3f}, {8, 0.3f}, {14, 0.3f}, {32, 0.7f}},
         false},
        {"Filter vowel",
         filter,
         {{0, 0.4f}, {1, 1.0f}, {2, 13.0f / 14.0f}, {4, 1.0f}},
         true,
         false},
        // The pitched modulators in each mode ("Modulation", "MOD": choice m of 7 is m / 6). Their
        // first block ramps in over its own length, and their grains are cut and blended per
        // block. The FLUX rows' notes are high enough for their grains to blend in the burst.
        {"Ring/Amp RING", ringAmpMod, {{5, 1.0f / 6.0f}, {3, 1.0f}, {6, 0.8f}}, false},
        {"Ring/Amp FLUX-12",
         ringAmpMod,
         {{0, 0.5f}, {5, 4.0f / 6.0f}, {9, 0.7f}, {6, 0.8f}},
         false,
         false},
        {"Ring/Amp OSC",
         ringAmpMod,
         {{5, 5.0f / 6.0f}, {2, 21.0f / 38.0f}, {4, 0.9f}},
         false,
         false},
        {"Tandrel RING-12", tandrel, {{0, 2.0f / 6.0f}, {2, 0.5f}, {4, 1.0f}}, false},
        {"Tandrel FLUX",
         tandrel,
         {{0, 3.0f / 6.0f}, {1, 0.5f}, {3, 0.4f}, {6, 7.0f / 13.0f}, {8, 0.5f}},
         false,
         false},
        {"Tandrel OSC-12", tandrel, {{0, 1.0f}, {3, 0.3f}, {12, 0.1f}}, false, false},
        {"Flux",
         flux,
         {{0, 0.5f}, {5, 7.0f / 13.0f}, {7, 0.6f}, {3, 0.2f}, {9, 0.7f}},
         false,
         false},
    };
    return table;
}

CurveTable& curveTable()
{
    static CurveTable table;
    return table;
}

// A folding transfer curve through 0, bent, with gain 3 and a warp.
Shape foldingShape()
{
    Shape s;
    s.segments = {ShapeSegment(0.0f, 0.0f, 0.3f, 0.8f, 0.5f, 0.7f),
                  ShapeSegment(0.5f, 0.7f, 0.5f, 0.5f, 1.0f, 1.0f)};
    s.SP = 3.0f;
    s.ST = 0.4f;
    s.spare[Shape::kFreshnessWord] = 1.0f;
    return s;
}

// One module as its unit builds and runs it.
struct Module
{
    Module(const Row& row, double rate)
        : dsp(row.type), values(size_t(fxtable::paramCount(row.type)) * 64),
          blocks(size_t(fxtable::paramCount(row.type))), shape(foldingShape())
    {
        dsp.create(rate, &curveTable());
        dsp.setSampleRate(rate, 0);
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            blocks[i] = {&values[i * 64], 0};
            set(int(i), fxtable::findParam(row.type, int(i))->defaultValue);
        }
        for (const auto& s : row.settings)
            set(s.first, s.second);
        for (int i = 0; i < int(blocks.size()); ++i)
            if (std::strcmp(fxtable::findParam(row.type, i)->shortName, "On") == 0)
                onIndex = i;
    }
    void set(int i, float v) { std::fill_n(&values[size_t(i) * 64], 64, v); }
    void setOn(bool on) { set(onIndex, on ? 1.0f : 0.0f); }

    // A grid tick (bit 0x100) in the first block and then every 4096 samples, for the pitched
    // modulators' grains.
    void run(float* l, float* r, int count)
    {
        std::fill(std::begin(triggers), std::end(triggers), 0);
        const int64_t last = samples + count - 1;
        if (count > 0 && last / 4096 * 4096 >= samples) // a multiple of 4096 in this block
            triggers[66] = triggers[0] = 0x100 | 0x4;
        samples += count;
        FxBlockInputs in;
        in.triggers = triggers;
        in.firstCurve = &shape;
        in.displayTarget = &display;
        Shape* made = nullptr;
        dsp.process(l, r, blocks.data(), in, count, made);
    }
    // The whole of l and r in sub-blocks of block samples.
    void runAll(std::vector<float>& l, std::vector<float>& r, int block, size_t from = 0)
    {
        for (size_t pos = from; pos < l.size(); pos += size_t(block))
            run(l.data() + pos, r.data() + pos, int(std::min(size_t(block), l.size() - pos)));
    }

    FxUnitDsp dsp;
    std::vector<float> values;
    std::vector<FxParamBlock> blocks;
    Shape shape;
    std::unique_ptr<Shape> display;
    int onIndex = 0;
    int32_t triggers[67] = {};
    int64_t samples = 0;
};

std::vector<float> voice(size_t n, float phase)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = 0.6f * std::sin(0.031f * float(i) + phase) + 0.2f * std::sin(0.17f * float(i));
    return v;
}

constexpr double rates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};

} // namespace

// A burst of NaN and infinity in the middle of a voice, then silence: the output is finite from
// the first sample after the burst on, and the tails die out to exact zeros (no state holds a
// NaN or a value that never reaches 0).
TEST(ModuleFaultTable, NonFiniteBurstThenSilenceEndsInExactZeros)
{
    for (const Row& row : rows())
        for (double rate : {44100.0, 192000.0})
        {
            SCOPED_TRACE(testing::Message() << row.name << " at " << rate);
            Module m(row, rate);
            std::vector<float> l = voice(8192, 0.0f), r = voice(8192, 1.0f);
            for (size_t i = 4000; i < 4016; ++i)
                l[i] = std::numeric_limits<float>::quiet_NaN();
            r[4003] = std::numeric_limits<float>::infinity();
            r[4009] = -std::numeric_limits<float>::infinity();
            std::fill(l.begin() + 4016, l.end(), 0.0f);
            std::fill(r.begin() + 4016, r.end(), 0.0f);
            m.runAll(l, r, 64);
            for (size_t i = 4016; i < l.size(); ++i)
                ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
            if (!row.tailsEndInZeros)
                continue;

            // Silence until a whole second has come out as exact zeros (at most 80 s).
            const size_t second = size_t(rate);
            size_t zeros = 0;
            size_t ran = 0;
            float block[2][64];
            while (zeros < second && ran < 80 * second)
            {
                std::fill(&block[0][0], &block[0][0] + 128, 0.0f);
                m.run(block[0], block[1], 64);
                ran += 64;
                const bool silent = std::all_of(&block[0][0], &block[0][0] + 128,
                                                [](float x) { return x == 0.0f; });
                zeros = silent ? zeros + 64 : 0;
                ASSERT_TRUE(std::all_of(&block[0][0], &block[0][0] + 128,
                                        [](float x) { return std::isfinite(x); }));
            }
            EXPECT_GE(zeros, second) << "after " << double(ran) / rate << " s of silence";
        }
}

// Sub-blocks of 0, 1, 17 and 64 samples at every rate: finite output, a 0-sample block changes
// nothing, and with constant parameters the sub-block length does not change the signal.
TEST(ModuleFaultTable, SubBlockLengthsAtEveryRate)
{
    for (const Row& row : rows())
        for (double rate : rates)
        {
            SCOPED_TRACE(testing::Message() << row.name << " at " << rate);
            std::vector<float> refL = voice(3000, 0.0f), refR = voice(3000, 0.5f);
            const std::vector<float> inL = refL, inR = refR;
            Module ref(row, rate);
            ref.runAll(refL, refR, 64);
            for (float x : refL)
                ASSERT_TRUE(std::isfinite(x));
            EXPECT_NE(refL, inL) << "the row's settings leave the signal as it is";

            for (int block : {1, 17})
            {
                Module m(row, rate);
                std::vector<float> l = inL, r = inR;
                float one = 0.25f;
                m.run(&one, &one, 0);
                EXPECT_EQ(one, 0.25f);
                m.runAll(l, r, block);
                for (float x : l)
                    ASSERT_TRUE(std::isfinite(x));
                if (row.blockLengthInvariant)
                {
                    EXPECT_EQ(l, refL) << block;
                    EXPECT_EQ(r, refR) << block;
                }
            }
        }
}

// Re-rating and clearing twice in a row does what doing it once does, whatever the module keeps
// across them, and leaves it working.
TEST(ModuleFaultTable, SetRateAndClearTwice)
{
    for (const Row& row : rows())
    {
        SCOPED_TRACE(row.name);
        Module once(row, 44100.0), twice(row, 44100.0);
        std::vector<float> l = voice(5000, 0.0f), r = voice(5000, 0.3f);
        std::vector<float> l2 = l, r2 = r;
        once.runAll(l, r, 64);
        twice.runAll(l2, r2, 64);
        ASSERT_EQ(l, l2);

        once.dsp.setSampleRate(96000.0, 0);
        once.dsp.resetHistory();
        for (int k = 0; k < 2; ++k)
        {
            twice.dsp.setSampleRate(96000.0, 0);
            twice.dsp.resetHistory();
        }
        l = voice(5000, 2.0f);
        r = voice(5000, 2.5f);
        l2 = l;
        r2 = r;
        once.runAll(l, r, 64);
        twice.runAll(l2, r2, 64);
        EXPECT_EQ(l, l2);
        EXPECT_EQ(r, r2);
        for (float x : l)
            ASSERT_TRUE(std::isfinite(x));
    }
}

// Switched off from the start, every module leaves the audio bit for bit as it came, NaN and
// denormals included, and moves nothing.
TEST(ModuleFaultTable, OffAtFadeZeroPassesBitExact)
{
    for (const Row& row : rows())
        for (double rate : {44100.0, 96000.0})
        {
            SCOPED_TRACE(testing::Message() << row.name << " at " << rate);
            Module m(row, rate);
            m.setOn(false);
            std::vector<float> l = voice(2048, 0.0f), r = voice(2048, 0.7f);
            l[100] = std::numeric_limits<float>::quiet_NaN();
            r[200] = 1e-40f;
            const std::vector<float> inL = l, inR = r;
            m.runAll(l, r, 64);
            EXPECT_EQ(std::memcmp(l.data(), inL.data(), l.size() * sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(r.data(), inR.data(), r.size() * sizeof(float)), 0);
            // Switching on afterwards starts from the first fade step.
            m.setOn(true);
            std::vector<float> ol = voice(64, 0.0f), orr = voice(64, 0.7f);
            m.runAll(ol, orr, 64);
            EXPECT_NE(ol, voice(64, 0.0f));
        }
}

// No allocation while processing, with every parameter sweeping its range, per sample where the
// module reads it per sample and from block to block where it reads the block's first value
// (which re-derives the reverbs' delays and tone filters and the distortion's curves).
TEST(ModuleFaultTable, NoAllocationInProcess)
{
    for (const Row& row : rows())
        for (double rate : {44100.0, 192000.0})
        {
            SCOPED_TRACE(testing::Message() << row.name << " at " << rate);
            Module m(row, rate);
            const int n = int(m.blocks.size());
            std::vector<float> l = voice(64, 0.0f), r = voice(64, 1.0f);
            const testsupport::AllocCounter allocations;
            for (int b = 0; b < 200; ++b)
            {
                for (int i = 0; i < n; ++i)
                {
                    if (i == m.onIndex) // "On" stays on
                        continue;
                    float* v = &m.values[size_t(i) * 64];
                    const float start = std::fmod(0.013f * float(b) + 0.37f * float(i), 1.0f);
                    for (int k = 0; k < 64; ++k)
                        v[k] = std::fmod(start + 0.004f * float(k), 1.0f);
                    m.blocks[size_t(i)].varies = (b + i) % 3 != 0 ? 1 : 0;
                }
                if (b % 50 == 0)
                    m.shape.spare[Shape::kFreshnessWord] = 1.0f; // a new WS 1 shape
                m.run(l.data(), r.data(), 64);
                for (int k = 0; k < 64; ++k)
                {
                    l[size_t(k)] = std::isfinite(l[size_t(k)]) ? 0.5f * l[size_t(k)] : 0.0f;
                    r[size_t(k)] = 0.3f * std::sin(0.1f * float(b * 64 + k));
                }
            }
            EXPECT_EQ(allocations.count(), 0u);
        }
}

// BROM FX has no processing: its unit leaves the audio bit for bit, whatever its parameters.
TEST(ModuleFaultTable, BromFxPassesBitExact)
{
    Module m({"BROM FX", FxTypeId::bromFx, {}}, 48000.0);
    ASSERT_NE(m.dsp.bromFx, nullptr);
    for (float value : {0.0f, 0.5f, 1.0f})
    {
        std::fill(m.values.begin(), m.values.end(), value);
        std::vector<float> l = voice(256, 0.0f), r = voice(256, 0.4f);
        l[3] = std::numeric_limits<float>::quiet_NaN();
        const std::vector<float> inL = l, inR = r;
        m.runAll(l, r, 64);
        EXPECT_EQ(std::memcmp(l.data(), inL.data(), l.size() * sizeof(float)), 0) << value;
        EXPECT_EQ(std::memcmp(r.data(), inR.data(), r.size() * sizeof(float)), 0) << value;
    }
}

// Live Control has no fade: through its unit, with the keys up (no display here) and no voice
// clips installed, it leaves the audio bit for bit on both sides, NaN included, also in the
// blocks that request the awaited song's announce (right after the sync blocks, then every
// 2.7 s). It allocates nothing in process, sends no MIDI, and off, changes nothing at all.
TEST(ModuleFaultTable, LiveControlWithoutClipsPassesTheAudio)
{
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on);
        Module m({"Live Control", FxTypeId::liveControl, {}}, 44100.0);
        ASSERT_NE(m.dsp.liveControl, nullptr);
        m.setOn(on);
        juce::MidiBuffer midi;
        midi.ensureSize(1024);
        const testsupport::AllocCounter allocations;
        for (int b = 0; b < 4000; ++b)
        {
            float l[64], r[64];
            for (int k = 0; k < 64; ++k)
            {
                l[k] = 0.4f * std::sin(0.05f * float(b * 64 + k));
                r[k] = -0.3f * l[k];
            }
            l[b % 64] = b % 7 == 0 ? std::numeric_limits<float>::quiet_NaN() : l[b % 64];
            float l0[64], r0[64];
            std::memcpy(l0, l, sizeof l);
            std::memcpy(r0, r, sizeof r);
            FxBlockInputs in;
            in.midi = &midi;
            in.hostBlockLength = 64;
            Shape* made = nullptr;
            m.dsp.process(l, r, m.blocks.data(), in, 64, made);
            ASSERT_EQ(std::memcmp(l, l0, sizeof l), 0) << b;
            ASSERT_EQ(std::memcmp(r, r0, sizeof r), 0) << b;
        }
        EXPECT_EQ(allocations.count(), 0u);
        EXPECT_TRUE(midi.isEmpty());
    }
}
