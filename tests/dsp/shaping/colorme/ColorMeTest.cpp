// The vowel filter: the formant peaks of a vowel, the two ends of the morph, the glide of the
// formants between them, fewer formants and a flat resonance.
#include "dsp/shaping/colorme/ColorMe.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/FrequencyResponse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using mfx::pi::colorme::ColorMe;
using namespace testsupport;

constexpr double rate = 44100;

// The impulse response after the settings' ramps have ended (memory cleared before it).
Signal settledResponse(EffectRig<ColorMe>& r, size_t len = 16384)
{
    r.run.run(Signal(1024, 0.0f), 1, 1, 64);
    r.run.push(mfx::piapi::PluginEvent::makeReset(false, true));
    return impulseResponse(r.run, 1, len)[0];
}

TEST(ColorMe, VowelAOfCallPeaksAtItsThreeFormants)
{
    FlushToZero ftz;
    EffectRig<ColorMe> r(rate);
    EXPECT_EQ(r.latency, 0);
    r.setNat(ColorMe::vowelType(1), 3); // "a"
    const Signal h = settledResponse(r);
    const double want[] = {788, 1503, 2737};
    for (double f : want)
        EXPECT_NEAR(responsePeak(h, rate, f * 0.85, f * 1.15) / f, 1.0, 0.03) << f;
}

TEST(ColorMe, MorphEndsGiveTheFirstAndTheLastVowelExactly)
{
    FlushToZero ftz;
    // "a" of "GD" alone, as vowel 1 at morph 0 and as vowel 3 of three at morph 1.
    EffectRig<ColorMe> ref(rate), first(rate), last(rate);
    ref.setNat(ColorMe::vowelType(1), 3);
    ref.setNat(ColorMe::vowelSet(1), 1);
    ref.setNat(ColorMe::vowelType(2), 3);
    ref.setNat(ColorMe::vowelSet(2), 1);
    first.setNat(ColorMe::vowelType(1), 3);
    first.setNat(ColorMe::vowelSet(1), 1);
    last.setNat(ColorMe::paramNbrVowels, 3);
    last.setNat(ColorMe::vowelType(3), 3);
    last.setNat(ColorMe::vowelSet(3), 1);
    last.setNat(ColorMe::paramMorph, 1);
    const Signal h = settledResponse(ref, 2048);
    EXPECT_EQ(settledResponse(first, 2048), h);
    EXPECT_EQ(settledResponse(last, 2048), h);
}

TEST(ColorMe, TwoFormantsLeaveTheThirdOut)
{
    FlushToZero ftz;
    EffectRig<ColorMe> three(rate), two(rate);
    for (auto* r : {&three, &two})
        r->setNat(ColorMe::vowelType(1), 3);
    two.setNat(ColorMe::paramNbrFormants, 2);
    const Signal h3 = settledResponse(three), h2 = settledResponse(two);
    // The two lower peaks stay; above them no peak is left anywhere (not even where the third
    // section stood before the vowel was chosen).
    EXPECT_NEAR(responseDb(h2, 788, rate), responseDb(h3, 788, rate), 1.0);
    const double third = responseDb(h3, 2737, rate);
    for (double hz = 2000; hz < 8000; hz *= 1.01)
        ASSERT_GT(third - responseDb(h2, hz, rate), 12.0) << hz;
}

TEST(ColorMe, ResonanceOneLetsTheInputThroughUnchanged)
{
    FlushToZero ftz;
    EffectRig<ColorMe> r(rate);
    r.setNat(ColorMe::paramReso, 1);
    r.run.run(Signal(1024, 0.0f), 1, 1, 64);
    const Signal in = whiteNoise(1024, 4);
    EXPECT_EQ(r.run.run(in, 1, 1, 64)[0], in);
}

// Through a sequence "a", "i", "ou" (set "Call": 788, 1503, 2737; 306, 2456, 3389; 311, 804,
// 2485 Hz) each formant moves in a straight line from one vowel's frequency to the next as the
// morph runs over its share of the range: no jump half way, where a nearest-vowel choice
// would change vowel.
TEST(ColorMe, FormantsGlideInStraightLinesBetweenTheVowels)
{
    FlushToZero ftz;
    const double table[3][3] = {{788, 1503, 2737}, {306, 2456, 3389}, {311, 804, 2485}};
    struct Case
    {
        int nbrVowels;
        double morph;
    };
    for (const Case c :
         {Case{2, 0.25}, Case{2, 0.45}, Case{2, 0.55}, Case{2, 0.75}, Case{3, 0.3}, Case{3, 0.75}})
    {
        EffectRig<ColorMe> r(rate);
        r.setNat(ColorMe::paramNbrVowels, c.nbrVowels);
        const int types[3] = {3, 0, 7};
        for (int v = 0; v < 3; ++v)
            r.setNat(ColorMe::vowelType(v + 1), types[v]);
        r.setNat(ColorMe::paramMorph, c.morph);
        const Signal h = settledResponse(r);
        const double a = (c.nbrVowels - 1) * c.morph;
        const int lower = int(a);
        const double t = a - lower;
        for (int i = 0; i < 3; ++i)
        {
            const double f = table[lower][i] + (table[lower + 1][i] - table[lower][i]) * t;
            EXPECT_NEAR(responsePeak(h, rate, f * 0.85, f * 1.15) / f, 1.0, 0.01)
                << c.nbrVowels << " vowels at " << c.morph << ", formant " << i + 1 << " " << f
                << " Hz";
        }
    }
}

} // namespace
