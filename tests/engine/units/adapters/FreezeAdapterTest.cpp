// The spectral and velvet freeze members of the effect adapter (types 89 and 90), driven in the
// unit's argument form.
#include "engine/units/adapters/FxPluginAdapter.h"

#include "engine/units/FxUnitDsp.h"

#include "tests/support/AllocCounter.h"

#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

using testsupport::FlushToZero;

// The unit's parameter blocks of a freeze type: the effect-side inputs, Dry/Wet and On.
struct FreezeUnit
{
    FreezeUnit(double rate, int32_t type) : type(type), dsp(type), adapter(createAdapter(rate))
    {
        // Start from the effect's own initial values, as a fresh content definition would.
        for (int k = 0; k < 14; ++k)
        {
            const float v = k < adapter.getTraits().nbrSlots
                                ? float(adapter.getEffect()->getParamVal(0, k))
                                : 0.0f;
            std::fill(std::begin(values[k]), std::end(values[k]), v);
        }
        std::fill(std::begin(dryWet), std::end(dryWet), 1.0f);
    }

    void set(int k, float v) { std::fill(std::begin(values[k]), std::end(values[k]), v); }

    // One sub-block, exactly as the unit passes it: the effect's inputs as constant blocks (the
    // radius of type 89 too, a single value), then Dry/Wet, On and the count.
    void run(float* l, float* r, int32_t n)
    {
        FxParamBlock in[14];
        for (int k = 0; k < 14; ++k)
            in[k] = {values[k], 0};
        const int32_t inputs = type == FxTypeId::woxSpectralFreeze ? 14 : 13;
        adapter.process(l, r, in, inputs, FxParamBlock{dryWet, 0}, on, n);
    }

    // The adapter of the type, built as the unit builds it.
    FxPluginAdapter& createAdapter(double rate)
    {
        dsp.create(rate, nullptr);
        return *dsp.objectAs<FxPluginAdapter>();
    }

    int32_t type;
    FxUnitDsp dsp;
    FxPluginAdapter& adapter;
    float values[14][64];
    float dryWet[64];
    bool on = true;
};

using testsupport::harmonicVoice;
using testsupport::rms;

// Peak of the magnitude spectrum between 50 Hz and 2 kHz, by direct correlation.
double peakFrequency(const std::vector<float>& v, size_t from, size_t len, double rate)
{
    double best = 0.0, bestF = 0.0;
    for (double f = 50.0; f < 2000.0; f += 2.0)
    {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < len; ++i)
        {
            const double ph = 2.0 * M_PI * f * double(i) / rate;
            re += v[from + i] * std::cos(ph);
            im += v[from + i] * std::sin(ph);
        }
        const double m = re * re + im * im;
        if (m > best)
        {
            best = m;
            bestF = f;
        }
    }
    return bestF;
}

} // namespace

// Voice in, slot 0 frozen, then silence in: the frozen voice holds at a steady level at its
// pitch; switched off, the output fades to the (silent) input.
TEST(FreezeAdapter, FrozenVoiceHoldsThroughSilenceAndFadesOutWhenSwitchedOff)
{
    FlushToZero ftz;
    const double rate = 48000.0;
    for (int32_t type : {FxTypeId::woxSpectralFreeze, FxTypeId::woxVelvetFreeze})
    {
        SCOPED_TRACE(type);
        FreezeUnit u(rate, type);
        const size_t second = size_t(rate);
        const size_t total = 4 * second;
        std::vector<float> l(total), r(total);
        for (size_t i = 0; i < second; ++i)
            l[i] = r[i] = 0.5f * harmonicVoice(double(i), rate);
        for (size_t pos = 0; pos < total; pos += 64)
        {
            if (pos == second / 2)
                u.set(0, 1.0f); // freeze slot 0 while the voice sings
            u.run(l.data() + pos, r.data() + pos, 64);
        }
        std::vector<double> levels;
        for (size_t s = 1; s < 4; ++s)
            levels.push_back(rms(l, s * second + second / 4, second / 2));
        EXPECT_GT(levels[0], 0.01);
        for (double lv : levels)
            EXPECT_NEAR(20.0 * std::log10(lv / levels[0]), 0.0, 1.0);
        EXPECT_NEAR(peakFrequency(l, 2 * second, 4800, rate), 220.0, 12.0);

        // Switched off: 201 samples of crossfade to the silent input, then silence.
        u.on = false;
        std::vector<float> ol(640, 0.0f), orr(640, 0.0f);
        for (size_t pos = 0; pos < ol.size(); pos += 64)
            u.run(ol.data() + pos, orr.data() + pos, 64);
        EXPECT_NE(ol[10], 0.0f);
        EXPECT_TRUE(std::all_of(ol.begin() + 201, ol.end(), [](float x) { return x == 0.0f; }));
        EXPECT_EQ(u.adapter.getFade(), 0.0f);
    }
}

TEST(FreezeAdapter, SpectralFreezeReportsItsBands)
{
    FlushToZero ftz;
    FreezeUnit u(44100.0, FxTypeId::woxSpectralFreeze);
    float bands[32];
    bool frozen = true;
    EXPECT_TRUE(u.adapter.getSpectrumBands(bands, frozen));
    EXPECT_FALSE(frozen);
    std::vector<float> l(44100), r(44100);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = 0.5f * harmonicVoice(double(i), 44100.0);
    for (size_t pos = 0; pos + 64 <= l.size(); pos += 64)
    {
        if (pos == 8192)
            u.set(0, 1.0f);
        u.run(l.data() + pos, r.data() + pos, 64);
    }
    u.adapter.getSpectrumBands(bands, frozen);
    EXPECT_TRUE(frozen);
    EXPECT_TRUE(std::any_of(bands, bands + 32, [](float b) { return b > 0.0f; }));

    // Faded out, the bands are zero but the frozen slot is still reported.
    u.on = false;
    for (int i = 0; i < 5; ++i)
        u.run(l.data(), r.data(), 64);
    ASSERT_EQ(u.adapter.getFade(), 0.0f);
    EXPECT_TRUE(u.adapter.getSpectrumBands(bands, frozen));
    EXPECT_TRUE(frozen);
    EXPECT_TRUE(std::all_of(bands, bands + 32, [](float b) { return b == 0.0f; }));
}
