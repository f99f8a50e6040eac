// The fault classes of the pitched modulators (ring/amp modulation, Tandrel, Flux) in each of
// their modes, each module built, re-rated and run through the unit's own dispatch and bindings
// (FxUnitDsp) with grid ticks in the trigger flags.

#include "engine/units/FxTypeTable.h"
#include "engine/units/FxUnitDsp.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

struct Row
{
    const char* name;
    int32_t type;
    std::vector<std::pair<int, float>> settings; // (parameter, value) in place of the defaults
    // Silence in gives exact silence out once the module's tails are over.
    bool silentForSilence;
};

const std::vector<Row>& rows()
{
    using namespace FxTypeId;
    // Modes: "Modulation" (7) is parameter 5, "MOD" (15) parameter 0, as normalised choices.
    auto mode = [](int m) { return float(m) / 6.0f; };
    static const std::vector<Row> table = {
        {"Ring/Amp RING", ringAmpMod, {{5, mode(1)}, {3, 1.0f}, {6, 0.8f}}, true},
        {"Ring/Amp FLUX-12", ringAmpMod, {{0, 0.5f}, {5, mode(4)}, {9, 0.7f}, {6, 0.8f}}, false},
        {"Ring/Amp OSC", ringAmpMod, {{5, mode(5)}, {2, 21.0f / 38.0f}, {4, 0.9f}}, false},
        {"Tandrel RING-12", tandrel, {{0, mode(2)}, {2, 0.5f}, {4, 1.0f}}, true},
        {"Tandrel FLUX",
         tandrel,
         {{0, mode(3)}, {1, 0.5f}, {3, 0.4f}, {6, 7.0f / 13.0f}, {8, 0.5f}},
         false},
        {"Tandrel OSC-12", tandrel, {{0, mode(6)}, {3, 0.3f}, {12, 0.1f}}, false},
        {"Flux", flux, {{0, 0.5f}, {5, 7.0f / 13.0f}, {7, 0.6f}, {3, 0.2f}, {9, 0.7f}}, false},
    };
    return table;
}

struct Module
{
    Module(const Row& row, double rate)
        : dsp(row.type), values(size_t(fxtable::paramCount(row.type)) * 64),
          blocks(size_t(fxtable::paramCount(row.type)))
    {
        dsp.create(rate, nullptr);
        dsp.setSampleRate(rate, 0);
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            blocks[i] = {&values[i * 64], 0};
            set(int(i), fxtable::findParam(row.type, int(i))->defaultValue);
        }
        for (const auto& s : row.settings)
            set(s.first, s.second);
    }
    void set(int i, float v) { std::fill_n(&values[size_t(i) * 64], 64, v); }
    // A grid tick (bit 0x100) at the block's first sample every 4096 samples.
    void run(float* l, float* r, int count)
    {
        std::fill(std::begin(flags), std::end(flags), 0);
        if (count > 0 && (samples / 4096) != ((samples + count - 1) / 4096))
            flags[66] = flags[0] = 0x100 | 0x4;
        samples += count;
        FxBlockInputs in;
        in.triggers = flags;
        Shape* made = nullptr;
        dsp.process(l, r, blocks.data(), in, count, made);
    }
    void runAll(std::vector<float>& l, std::vector<float>& r, int block)
    {
        for (size_t pos = 0; pos < l.size(); pos += size_t(block))
            run(l.data() + pos, r.data() + pos, int(std::min(size_t(block), l.size() - pos)));
    }

    FxUnitDsp dsp;
    std::vector<float> values;
    std::vector<FxParamBlock> blocks;
    int32_t flags[67] = {};
    int64_t samples = 1; // the first block carries a tick
};

std::vector<float> voice(size_t n, float phase)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = 0.6f * std::sin(0.031f * float(i) + phase) + 0.2f * std::sin(0.17f * float(i));
    return v;
}

bool allFinite(const std::vector<float>& v, size_t from = 0)
{
    return std::all_of(v.begin() + long(from), v.end(), [](float x) { return std::isfinite(x); });
}

} // namespace

// A burst of NaN and infinity in the voice: the output is finite from the first sample after
// the burst on (the grains that blend it in hold zeros in its place, no state keeps it), a ring
// modulator's processed part is finite even during the burst, and given silence it then gives
// exact silence.
TEST(PitchedModuleFaults, NonFiniteBurstLeavesNoTrace)
{
    for (const Row& row : rows())
        for (double rate : {44100.0, 192000.0})
        {
            SCOPED_TRACE(testing::Message() << row.name << " at " << rate);
            Module m(row, rate);
            std::vector<float> l = voice(16384, 0.0f), r = voice(16384, 1.0f);
            for (size_t i = 4000; i < 4016; ++i)
                l[i] = std::numeric_limits<float>::quiet_NaN();
            r[4003] = std::numeric_limits<float>::infinity();
            r[4009] = -std::numeric_limits<float>::infinity();
            // A tick right in the burst: the grain cut there holds zeros where it was not finite.
            std::fill(l.begin() + 8192, l.end(), 0.0f);
            std::fill(r.begin() + 8192, r.end(), 0.0f);
            m.runAll(l, r, 64);
            // The burst's own sub-blocks carry it through the dry part of the mix.
            EXPECT_TRUE(allFinite(l, 4032)) << row.name;
            EXPECT_TRUE(allFinite(r, 4032)) << row.name;
            if (!row.silentForSilence)
                continue;
            EXPECT_TRUE(
                std::all_of(l.begin() + 8192 + 64, l.end(), [](float x) { return x == 0.0f; }));
            Module wet(row, rate);
            wet.set(row.type == FxTypeId::ringAmpMod ? 6 : 15, 1.0f); // "Dry/Wet" 1
            l = voice(8192, 0.0f);
            l[300] = std::numeric_limits<float>::quiet_NaN();
            l[301] = std::numeric_limits<float>::infinity();
            r = l;
            wet.runAll(l, r, 64);
            EXPECT_TRUE(allFinite(l, 200)); // past the on/off fade-in
        }
}

// Sub-blocks of 0, 1, 17 and 64 samples at every rate: finite output, changed from the input,
// and a 0-sample block changes nothing.
TEST(PitchedModuleFaults, SubBlockLengthsAtEveryRate)
{
    for (const Row& row : rows())
        for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
            for (int block : {1, 17, 64})
            {
                SCOPED_TRACE(testing::Message() << row.name << " at " << rate << ", " << block);
                Module m(row, rate);
                const std::vector<float> in = voice(6000, 0.0f);
                std::vector<float> l = in, r = voice(6000, 0.5f);
                float one = 0.25f;
                m.run(&one, &one, 0);
                EXPECT_EQ(one, 0.25f);
                m.runAll(l, r, block);
                EXPECT_TRUE(allFinite(l) && allFinite(r));
                EXPECT_NE(l, in);
            }
}

// Re-rating twice does what re-rating once does, and the module goes on working.
TEST(PitchedModuleFaults, SetRateTwice)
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
        twice.dsp.setSampleRate(96000.0, 0);
        twice.dsp.setSampleRate(96000.0, 0);
        l = l2 = voice(9000, 2.0f);
        r = r2 = voice(9000, 2.5f);
        once.runAll(l, r, 64);
        twice.runAll(l2, r2, 64);
        EXPECT_EQ(l, l2);
        EXPECT_EQ(r, r2);
        EXPECT_TRUE(allFinite(l));
    }
}

// Switched off from the start, each module leaves the audio bit for bit as it came, NaN and
// denormals included; the block path allocates nothing, on or off.
TEST(PitchedModuleFaults, OffPassesBitExactAndNothingAllocates)
{
    for (const Row& row : rows())
    {
        SCOPED_TRACE(row.name);
        Module m(row, 48000.0);
        const int on = row.type == FxTypeId::ringAmpMod ? 7 : fxtable::paramCount(row.type) - 1;
        m.set(on, 0.0f);
        std::vector<float> l = voice(2048, 0.0f), r = voice(2048, 0.7f);
        l[100] = std::numeric_limits<float>::quiet_NaN();
        r[200] = 1e-40f;
        const std::vector<float> inL = l, inR = r;
        const testsupport::AllocCounter counter;
        m.runAll(l, r, 64);
        EXPECT_EQ(std::memcmp(l.data(), inL.data(), l.size() * 4), 0);
        EXPECT_EQ(std::memcmp(r.data(), inR.data(), r.size() * 4), 0);
        m.set(on, 1.0f);
        m.runAll(l, r, 37);
        EXPECT_EQ(counter.count(), 0u);
    }
}
