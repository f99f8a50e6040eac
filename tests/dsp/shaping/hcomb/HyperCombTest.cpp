// The comb chord: the pitch and decay of a voice, the frequency limit, the gain glide, silence
// with every voice off and the memory a voice keeps while off, a pitch change while ringing, and
// the limiter at the highest gains.
#include "dsp/shaping/hcomb/HyperComb.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using mfx::pi::hcomb::HyperComb;
using mfx::pi::hcomb::HyperCombDesc;
using namespace testsupport;

constexpr double rate = 48000;

int voiceParam(int v, int offset)
{
    return HyperCombDesc::voiceParamIndex(v) + offset;
}

// The frequency between lo and hi where the spectrum of x peaks, in steps of 0.02 Hz.
double peakFreq(const Signal& x, double lo, double hi)
{
    double best = lo, bestMag = -1;
    for (double f = lo; f <= hi; f += 0.02)
    {
        const double w = 2 * M_PI * f / rate;
        double re = 0, im = 0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            re += x[i] * std::cos(w * double(i));
            im -= x[i] * std::sin(w * double(i));
        }
        const double mag = re * re + im * im;
        if (mag > bestMag)
        {
            bestMag = mag;
            best = f;
        }
    }
    return best;
}

double cents(double f, double ref)
{
    return 1200 * std::log2(f / ref);
}

Signal impulse(size_t len, float amp = 0.5f)
{
    Signal s(len, 0.0f);
    s[0] = amp;
    return s;
}

Signal part(const Signal& s, size_t from, size_t len)
{
    return Signal(s.begin() + long(from), s.begin() + long(from + len));
}

float peak(const Signal& s)
{
    float p = 0;
    for (float x : s)
        p = std::max(p, std::fabs(x));
    return p;
}

TEST(HyperComb, DefaultVoiceRingsAtNote48AndFalls60DbInTheDuration)
{
    FlushToZero ftz;
    EffectRig<HyperComb> rig(rate);
    EXPECT_EQ(rig.latency, 0);
    const Signal y = rig.run.run(impulse(size_t(rate / 2)), 1, 1, 64)[0];
    EXPECT_NEAR(cents(peakFreq(y, 120, 140), 130.8128), 0, 5);

    // The decay belongs to the fundamental (the damping shelf shortens the upper partials): a
    // quiet tone at it, below the limiter, then the free ring.
    EffectRig<HyperComb> tone(rate);
    Signal x = sineWave(130.7, rate, size_t(rate * 3), 0.01);
    std::fill(x.begin() + long(rate), x.end(), 0.0f);
    const Signal ring = part(tone.run.run(x, 1, 1, 64)[0], size_t(rate), size_t(rate * 2));
    EXPECT_NEAR(decayTime60(ring, rate), 1.0, 0.1);
}

// Negative feedback on a loop of half the period keeps the note; "Tune" moves every voice, up to
// the 2000 Hz limit.
TEST(HyperComb, TuningPolarityAndTheFrequencyLimit)
{
    struct Case
    {
        int note;
        double tune;
        int polarity;
        double combHz;  // the loop's frequency
        double ringsAt; // the perceived pitch; 0: not measured
    };
    const Case cases[] = {
        {48, 0, HyperComb::polarityNeg, 261.6256, 130.8128},
        {48, 12, HyperComb::polarityPos, 261.6256, 261.6256},
        {92, 0, HyperComb::polarityPos, 1661.219, 0},
        {92, 12, HyperComb::polarityPos, 2000, 0},
    };
    FlushToZero ftz;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "note " << c.note << ", tune " << c.tune);
        EffectRig<HyperComb> rig(rate);
        rig.setNat(voiceParam(0, HyperComb::voiceNote), c.note);
        rig.setNat(voiceParam(0, HyperComb::voicePolarity), c.polarity);
        rig.setNat(HyperComb::paramTune, c.tune);
        const Signal y = rig.run.run(impulse(size_t(rate / 2)), 1, 1, 64)[0];
        if (c.combHz == 2000)
        {
            EXPECT_EQ(rig.fx.getSlot(0).getCombFreq(), 2000.0f);
        }
        else
        {
            EXPECT_NEAR(cents(rig.fx.getSlot(0).getCombFreq(), c.combHz), 0, 5);
        }
        if (c.ringsAt > 0)
        {
            EXPECT_NEAR(cents(peakFreq(y, c.ringsAt * 0.93, c.ringsAt * 1.07), c.ringsAt), 0, 5);
        }
    }
}

// A note change while the comb rings glides the loop and lands on the new period.
TEST(HyperComb, NoteChangeWhileRingingLandsOnTheNewPitch)
{
    FlushToZero ftz;
    EffectRig<HyperComb> rig(rate);
    rig.run.run(whiteNoise(size_t(rate / 4), 3), 1, 1, 64);
    // Not an octave: no partial of the old note lies near the new one.
    rig.setNat(voiceParam(0, HyperComb::voiceNote), 55);
    const Signal y = rig.run.run(Signal(size_t(rate / 2), 0.0f), 1, 1, 64)[0];
    EXPECT_GT(peak(y), 1e-3f);
    EXPECT_NEAR(cents(peakFreq(part(y, 256, size_t(rate / 4)), 182, 210), 195.9977), 0, 5);
}

// A voice gain change glides linearly over 64 samples, whatever the host's blocks: the same
// input with and without the change differs by the glide alone.
TEST(HyperComb, VoiceGainGlidesOver64Samples)
{
    FlushToZero ftz;
    const Signal x = whiteNoise(1024, 9);
    EffectRig<HyperComb> plain(rate), changed(rate);
    const Signal a = plain.run.run(x, 1, 1, 32)[0];
    Signal b(x.size());
    for (size_t pos = 0; pos < x.size(); pos += 32)
    {
        if (pos == 512)
            changed.setNat(voiceParam(0, HyperComb::voiceGain), 2);
        changed.run.block({x.data() + pos}, {b.data() + pos}, 32);
    }
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (std::fabs(a[i]) < 1e-3f)
            continue;
        const double t = std::clamp((double(i) - 512) / 64, 0.0, 1.0);
        ASSERT_NEAR(b[i] / a[i], 1 + t, 0.02) << i;
    }
}

// Every voice off gives silence; a voice switched back on rings on from its memory.
TEST(HyperComb, VoicesOffAreSilentAndKeepTheirRinging)
{
    FlushToZero ftz;
    EffectRig<HyperComb> rig(rate);
    rig.run.run(whiteNoise(4800, 5), 1, 1, 64);
    const int pol = voiceParam(0, HyperComb::voicePolarity);
    rig.setNat(pol, HyperComb::polarityOff);
    // In place, as the units run it: the input must not stay in the buffer.
    Signal off = whiteNoise(4800, 6);
    for (size_t pos = 0; pos < off.size(); pos += 64)
        rig.run.block({off.data() + pos}, {off.data() + pos}, 64);
    EXPECT_EQ(peak(off), 0.0f);
    rig.setNat(pol, HyperComb::polarityPos);
    const Signal back = rig.run.run(Signal(4800, 0.0f), 1, 1, 64)[0];
    EXPECT_GT(peak(part(back, 64, 4736)), 0.01f);
}

// Every voice on at the highest gains, the longest decay and full resonance: the loop limiter
// holds each ring, so a full-scale input gives a bounded output.
TEST(HyperComb, OutputStaysBoundedAtTheHighestGainsAndResonance)
{
    FlushToZero ftz;
    EffectRig<HyperComb> rig(rate);
    rig.setNat(HyperComb::paramDuration, 100);
    rig.setNat(HyperComb::paramFltReso, 1);
    rig.setNat(HyperComb::paramFltDamp, 0);
    for (int v = 0; v < HyperComb::nbrVoices; ++v)
    {
        rig.setNat(voiceParam(v, HyperComb::voicePolarity), HyperComb::polarityPos);
        rig.setNat(voiceParam(v, HyperComb::voiceGain), 10);
    }
    const Signal y = rig.run.run(whiteNoise(size_t(rate * 2), 7, 1.0f), 1, 1, 64)[0];
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float x) { return std::isfinite(x); }));
    EXPECT_LT(peak(y), 40.0f);
}

} // namespace
