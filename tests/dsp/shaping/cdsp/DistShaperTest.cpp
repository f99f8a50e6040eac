// The distortion types of both multi-type distortions: documented values per type, the two
// numberings, and the stateful types' main behaviour.
#include "dsp/shaping/cdsp/DistShaper.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace mfx::pi::cdsp;

// The slew checks below divide by this rate, so it must equal the frequency given to
// setSampleFreq.
constexpr float rate4x = 4 * 48000.0f;

// A new shaper for each call keeps one case's state out of the next. The type goes through indexOf
// because setType takes a position in the variant's list, and the two lists number some types
// differently.
float shapeOne(DistType t, float x, DistShaper::Variant v = DistShaper::Variant::withSlewRate)
{
    DistShaper s(v);
    s.setSampleFreq(rate4x);
    s.setType(DistShaper::indexOf(v, t));
    // Four equal aligned samples are supplied although the length is 1; only the first is read
    // back.
    alignas(16) float buf[4] = {x, x, x, x};
    s.processBlock(buf, buf, 1);
    return buf[0];
}

struct Case
{
    DistType type;
    float in;
    float out;
    // Zero asks for exact equality, since EXPECT_NEAR accepts a difference up to and including the
    // tolerance.
    float tol;
};

TEST(DistShaper, DocumentedValues)
{
    ShaperBag::useInstance();
    // The bitcrush rows pin rounding to steps of 0.25 with ties going to the even step: 0.125 is
    // half a step and gives 0, 0.375 is one and a half and gives 0.5, while 1.7 stops at 1. The
    // inputs 1e-39 and 2e-38 check that tiny values give exactly 0 in sqRoot and belt.
    const Case cases[] = {
        {DistType::bitcrush, 0.3f, 0.25f, 0},
        {DistType::bitcrush, 1.7f, 1.0f, 0},
        {DistType::bitcrush, -0.13f, -0.25f, 0},
        {DistType::bitcrush, 0.125f, 0, 0},
        {DistType::bitcrush, -0.125f, 0, 0},
        {DistType::bitcrush, 0.375f, 0.5f, 0},
        {DistType::sudden, 0.4f, 0.4f, 1e-6f},
        {DistType::sudden, 1.0f, 0.75f, 1e-5f},
        {DistType::sudden, -4.0f, -0.9375f, 1e-5f},
        {DistType::prog3, 1.0f, 0.5f, 1e-5f},
        {DistType::sqRoot, 4.0f, 2.0f, 0},
        {DistType::sqRoot, -1.0f, -1.0f, 0},
        {DistType::sqRoot, 1e-39f, 0, 0},
        {DistType::belt, 1.0f, 0.5f, 0},
        {DistType::belt, -4.0f, -1.0f, 0},
        {DistType::belt, 2e-38f, 0, 0},
        {DistType::badMood, 1.0f, -0.5f, 0},
        {DistType::badMood, 0.0f, 0, 0},
        {DistType::hardclip, -3.0f, -1.0f, 0},
        {DistType::light3, 3.0f, 2.0f, 0},
        {DistType::asym1, -0.7f, -0.575f, 1e-6f},
        {DistType::asym1, 2.0f, 1 - 1.0f / 9 - 0.2f, 1e-6f},
        {DistType::tanh, 0.5f, std::tanh(0.5f), 1e-4f},
        {DistType::arcsinh, 100.0f, std::asinh(100.0f), 1e-3f},
        {DistType::asym2, -300.0f, ShaperBag::Asym2Table::valueLo(), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(shapeOne(c.type, c.in), c.out, c.tol)
            << "type " << int(c.type) << " of " << c.in;
}

TEST(DistShaper, TheSecondListHasNoSlewRateAndANarrowArcsinh)
{
    using V = DistShaper::Variant;
    // A type that the list lacks gives -1, and asym2 moves down from 29 to 28.
    EXPECT_EQ(DistShaper::indexOf(V::narrowArcsinh, DistType::slewRate), -1);
    EXPECT_EQ(DistShaper::indexOf(V::narrowArcsinh, DistType::lopsided), 12);
    EXPECT_EQ(DistShaper::indexOf(V::narrowArcsinh, DistType::asym2), 28);
    EXPECT_EQ(DistShaper::indexOf(V::withSlewRate, DistType::asym2), 29);
    // The narrow curve is asinh(4x) / 4: an input of 8 gives asinh(32) / 4, about 1.04, where
    // plain asinh(8) is about 2.78.
    EXPECT_NEAR(shapeOne(DistType::arcsinh, 8.0f, V::narrowArcsinh), std::asinh(32.0f) / 4, 1e-4f);
    EXPECT_EQ(shapeOne(DistType::lopsided, 0.7f, V::narrowArcsinh),
              shapeOne(DistType::lopsided, 0.7f));

    // Out of the list: a copy.
    DistShaper s(V::narrowArcsinh);
    // This index is asym2 in the other list, but one past asym2 in this one.
    s.setType(29);
    alignas(16) float buf[4] = {3.5f, -2, 0, 1};
    s.processBlock(buf, buf, 4);
    EXPECT_EQ(buf[0], 3.5f);
}

TEST(DistShaper, PorridgeLimitsTheMeanSquareOnly)
{
    DistShaper s;
    s.setSampleFreq(rate4x);
    // The enum value is used directly as the index, which relies on the default shaper's list
    // following the enum's order.
    s.setType(int(DistType::porridge));
    constexpr int n = 4096;
    std::vector<float> quiet(n), loud(n), out(n);
    for (int i = 0; i < n; ++i)
    {
        // The mean square of a sine is half its squared peak: about 0.4 here, below the limit, and
        // 8 for the loud one.
        quiet[size_t(i)] = 0.9f * float(std::sin(0.05 * i));
        loud[size_t(i)] = 4 * float(std::sin(0.05 * i));
    }
    s.processBlock(out.data(), quiet.data(), n);
    EXPECT_EQ(out, quiet);
    s.processBlock(out.data(), loud.data(), n);
    double sum = 0;
    // Skipping the first half leaves the limiter 2048 samples, about 16 periods of the sine, to
    // settle before the level is measured.
    for (int i = n / 2; i < n; ++i)
        sum += double(out[size_t(i)]) * out[size_t(i)];
    EXPECT_NEAR(std::sqrt(sum / (n / 2)), 1.0, 0.1);
}

TEST(DistShaper, StatefulTypesStayBoundedWithoutAllocating)
{
    constexpr int n = 1000; // not a multiple of 256 nor of 4
    std::vector<float> in(n + 4), out(n + 4);
    // The i % 97 factor makes a sawtooth envelope, so the input climbs to at most 5.76 and
    // collapses to 0 every 97 samples.
    for (int i = 0; i < n; ++i)
        in[size_t(i)] = 3 * float(std::sin(0.01 * i)) * float(i % 97) / 50;
    for (DistType t : {DistType::attract, DistType::randWalk, DistType::bounce, DistType::slewRate,
                       DistType::porridge})
    {
        DistShaper s;
        s.setSampleFreq(rate4x);
        s.setType(int(t));
        // Created once the shaper is set up, so that allocations by its constructor or setType
        // stay out of the count.
        testsupport::AllocCounter counter;
        for (int rep = 0; rep < 20; ++rep)
            s.processBlock(out.data(), in.data(), n);
        EXPECT_EQ(counter.count(), 0u) << int(t);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(std::isfinite(out[size_t(i)]) && std::abs(out[size_t(i)]) < 25)
                << int(t) << " at " << i << ": " << out[size_t(i)];
    }
}

TEST(DistShaper, SlewRateAndRandWalkFollowTheirInput)
{
    constexpr int n = 4000;
    std::vector<float> step(n, 1.0f), out(n);
    DistShaper s;
    s.setSampleFreq(rate4x);
    s.setType(int(DistType::slewRate));
    s.processBlock(out.data(), step.data(), n);
    // The slew starts at 0 and adds slewRate / rate4x per sample, so index 9 holds ten steps.
    EXPECT_NEAR(out[9], 10 * DistShaper::slewRate / rate4x, 1e-6f);
    EXPECT_EQ(out[n - 1], 1.0f);

    // A constant input: the walk settles on its arctangent curve's value.
    s.setType(int(DistType::randWalk));
    for (int rep = 0; rep < 5; ++rep)
        s.processBlock(out.data(), step.data(), n);
    EXPECT_NEAR(out[n - 1], ShaperBag::AtanTable::evaluate(1.0f), 1e-3f);

    // Clearing restarts the slew from 0.
    s.setType(int(DistType::slewRate));
    s.clearBuffers();
    s.processBlock(out.data(), step.data(), 1);
    EXPECT_NEAR(out[0], DistShaper::slewRate / rate4x, 1e-6f);
}

} // namespace
