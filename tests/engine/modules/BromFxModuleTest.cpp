#include "engine/modules/BromFxModule.h"

#include "dsp/freeze/bromvc/BromVcEngine.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(BromFxModule, RateBelow2000IsTakenAs44100)
{
    BromFxModule m(1000.0);
    EXPECT_EQ(m.getSampleRate(), 1000.0);
    m.setSampleRate(1000.0);
    EXPECT_EQ(m.getSampleRate(), 44100.0);
    m.setSampleRate(96000.0);
    EXPECT_EQ(m.getSampleRate(), 96000.0);
}

// The blend of two value blocks by a third, into the BROM VC engine's scratch rows.
TEST(BromFxModule, CrossfadeByCurve)
{
    BromVcEngine engine(44100.0);
    const int count = 40;
    float a[64], b[64], curve[64];
    for (int k = 0; k < 64; ++k)
    {
        a[k] = 0.1f * float(k);
        b[k] = -1.0f;
        curve[k] = 1.0f;
    }

    // A curve that is 0 at the first, middle and last sample counts as 0 throughout: the first
    // block comes back untouched, whatever lies between.
    curve[0] = curve[count / 2] = curve[count - 1] = 0.0f;
    int32_t aStride = 1;
    EXPECT_EQ(crossfadeByCurve(engine, a, aStride, b, 1, curve, 1, 8, count), a);
    EXPECT_EQ(aStride, 1);
    curve[count / 2] = 0.5f;
    const float* mixed = crossfadeByCurve(engine, a, aStride, b, 1, curve, 1, 8, count);
    EXPECT_EQ(mixed, engine.scratchRow(8));
    EXPECT_FLOAT_EQ(mixed[count / 2], 0.5f * a[count / 2] - 0.5f);

    // Constant blocks and a constant curve stay constant: one value, stride 0.
    const float ca[1] = {2.0f}, cb[1] = {6.0f}, quarter[1] = {0.25f};
    aStride = 0;
    const float* c = crossfadeByCurve(engine, ca, aStride, cb, 0, quarter, 0, 12, count);
    EXPECT_EQ(c, engine.scratchRow(12));
    EXPECT_FLOAT_EQ(c[0], 0.75f * 2.0f + 0.25f * 6.0f);
    EXPECT_EQ(aStride, 0);

    // A per-sample curve makes a per-sample block of the constants; weights outside 0 to 1
    // extrapolate.
    float ramp[64];
    for (int k = 0; k < 64; ++k)
        ramp[k] = -0.5f + 0.05f * float(k);
    const float* p = crossfadeByCurve(engine, ca, aStride, cb, 0, ramp, 1, 36, count);
    EXPECT_EQ(aStride, 1);
    for (int k = 0; k < count; ++k)
        EXPECT_FLOAT_EQ(p[k], (1.0f - ramp[k]) * 2.0f + ramp[k] * 6.0f) << k;
}
