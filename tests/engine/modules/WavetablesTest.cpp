#include "engine/modules/Wavetables.h"

#include "engine/modules/PitchScale.h"
#include "engine/modules/SlotOscillatorBank.h"
#include "engine/modules/rsplold/InterpFlt.h"
#include "engine/modules/rsplold/MipMapFlt.h"
#include "engine/modules/rsplold/ResamplerFlt.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using modules::wavetable;

namespace
{
// The segments of the drawn kinds as the shape library writes them (x0 * 64, y0 * 100000,
// cx * 100000, cy * 100000, x1 * 64, y1 * 100000), one segment per line.
struct DrawnKind
{
    int kind;
    const char* segments;
};
const DrawnKind drawnKinds[] = {
    {10, "0 50000 23499 79491 37.813633 96201;"
         "37.813633 96201 50000 50000 39.094025 92765;"
         "39.094025 92765 50000 50000 39.723057 98562;"
         "39.723057 98562 50000 50000 40.556389 0;"
         "40.556389 0 40285 0 41.197979 7501;"
         "41.197979 7501 28191 100000 42.481972 4621;"
         "42.481972 4621 54086 23160 64 50000;"},
    {11, "0 50167 40659 74354 41.311966 93306;"
         "41.311966 93306 45195 57520 41.888855 99178;"
         "41.888855 99178 36319 50000 42.226257 93609;"
         "42.226257 93609 50000 50000 42.813156 98872;"
         "42.813156 98872 50000 50000 43.293186 94585;"
         "43.293186 94585 50000 50000 43.9771 98297;"
         "43.9771 98297 50000 50000 44.583092 1547;"
         "44.583092 1547 66987 77849 64 50167;"},
    {12, "0 50167 98262 100000 32.649536 100000;"
         "32.649536 100000 31395 0 33.843071 4711;"
         "33.843071 4711 50000 50000 34.412498 8609;"
         "34.412498 8609 50000 50000 35.167274 5097;"
         "35.167274 5097 38864 87260 36.282215 1447;"
         "36.282215 1447 26193 1863 45.12582 17490;"
         "45.12582 17490 50000 50000 46.980228 17575;"
         "46.980228 17575 50000 50000 64 50167;"},
    {13, "0 49832 50000 50000 39.861794 1489;"
         "39.861794 1489 49842 100000 41.78614 76479;"
         "41.78614 76479 10431 0 64 49832;"},
    {14, "0 49715 50000 50000 0.405157 1960;"
         "0.405157 1960 50000 50000 0.766752 9873;"
         "0.766752 9873 50000 50000 1.233104 924;"
         "1.233104 924 50000 50000 1.804525 8289;"
         "1.804525 8289 50000 50000 2.485639 4482;"
         "2.485639 4482 52058 71724 31.741936 26028;"
         "31.741936 26028 7536 59845 32.405155 98039;"
         "32.405155 98039 50000 50000 32.76675 90126;"
         "32.76675 90126 50000 50000 33.233105 99075;"
         "33.233105 99075 50000 50000 33.804523 91710;"
         "33.804523 91710 50000 50000 34.485638 95517;"
         "34.485638 95517 33649 79216 63.421432 62746;"
         "63.421432 62746 50000 50000 64 49715;"},
    {15, "0 49715 8537 100000 1.867223 98013;"
         "1.867223 98013 35085 0 5.221287 94990;"
         "5.221287 94990 29578 45670 31.183342 69693;"
         "31.183342 69693 50000 50000 31.870144 72946;"
         "31.870144 72946 50000 50000 31.870144 2198;"
         "31.870144 2198 50000 50000 32.410019 4526;"
         "32.410019 4526 51976 83336 62.871593 26864;"
         "62.871593 26864 50000 50000 63.125057 23568;"
         "63.125057 23568 50000 50000 63.39843 27305;"
         "63.39843 27305 50000 50000 63.792095 25329;"
         "63.792095 25329 50000 50000 64 49715;"},
    {16, "0 49715 50000 50000 0.919008 80566;"
         "0.919008 80566 61916 100000 5.137308 97603;"
         "5.137308 97603 50000 50000 28.346214 97045;"
         "28.346214 97045 70211 0 31.501057 44577;"
         "31.501057 44577 23877 22717 31.954197 12844;"
         "31.954197 12844 50000 50000 32.308693 16270;"
         "32.308693 16270 8490 93716 33.966549 2156;"
         "33.966549 2156 50000 50000 41.905296 4172;"
         "41.905296 4172 43276 3 44.166222 1598;"
         "44.166222 1598 50000 50000 59.350838 3696;"
         "59.350838 3696 77753 66 64 49715;"},
    {17, "0 49715 24024 100000 3.185773 97816;"
         "3.185773 97816 50000 50000 30.234869 97045;"
         "30.234869 97045 62031 0 31.6731 9470;"
         "31.6731 9470 5900 100000 37.206917 3274;"
         "37.206917 3274 50683 0 60.915939 4760;"
         "60.915939 4760 83010 2366 64 49715;"},
};

// The slot of a drawn kind.
int slotOfKind(int kind)
{
    for (int s = 0; s < modules::wavetableCount; ++s)
        if (modules::wavetableKinds[s] == kind)
            return s;
    return -1;
}

// A table value at index i from its closed form, per slot, where the slot has one.
struct ClosedForm
{
    const char* name;
    int slot;
    double (*value)(int i);
};
double ph(double n, int i)
{
    return n * M_PI * double(i) / 1024.0;
}
double halfUp(double v)
{
    return std::min(1.0, std::max(0.0, (v + 1.0) / 2.0));
}
double sine(int i)
{
    return std::sin(ph(2, i));
}
double tri(int i)
{
    const double h = -1.0 + 4.0 * i / 1024.0;
    return h <= 1.0 ? h : 2.0 - h;
}
double saw(int i)
{
    return -1.0 + 2.0 * i / 1024.0;
}
template <int D> double pulse(int i)
{
    return i < D ? -1.0 : 1.0;
}
template <int E, int F, int G> double product(int i)
{
    return E == 1 ? std::sin(ph(F, i)) * std::sin(ph(E, i)) * std::sin(ph(G, i))
                  : std::sin(ph(F, i)) * std::sin(ph(G, i)) * std::sin(ph(G, i));
}
double sinePower(int i)
{
    return 2.0 * std::pow(halfUp(sine(i)), 4.0) - 1.0;
}
double triRoot(int i)
{
    return 2.0 * std::pow(halfUp(tri(i)), 0.25) - 1.0;
}
double sawSquare(int i)
{
    return 2.0 * saw(i) * saw(i) - 1.0;
}
double quarterCircle(int i)
{
    const double s = i / 1024.0;
    return 1.0 - 2.0 * std::sqrt(1.0 - s * s);
}
double quarterAbsRoot(int i)
{
    return std::min(1.0, 2.0 * std::sqrt(std::fabs(quarterCircle(i))) - 1.0);
}
double dome(int i)
{
    const double h = -1.0 + 2.0 * i / 1024.0;
    return 2.0 * std::sqrt(1.0 - h * h) - 1.0;
}
const ClosedForm closedForms[] = {
    {"Sin 1", 0, sine},
    {"Sin 2", 1, sinePower},
    {"Tri 1", 3, tri},
    {"Tri 3", 5, triRoot},
    {"FM 1", 6, product<1, 1, 2>},
    {"FM 2", 7, product<1, 2, 4>},
    {"FM 3", 8, product<1, 1, 5>},
    {"FM 4", 9, product<0, 2, 3>},
    {"FM 5", 10, product<0, 2, 5>},
    {"FM 6", 11, product<0, 3, 4>},
    {"FM 7", 12, product<1, 3, 5>},
    {"FM 8", 13, product<1, 3, 7>},
    {"FM 9", 14, product<1, 3, 8>},
    {"Log 1", 15, quarterCircle},
    {"Log 3", 17, quarterAbsRoot},
    {"Ell 1", 18, dome},
    {"Saw 1", 21, saw},
    {"Saw 2", 22, sawSquare},
    {"Squ 1", 28, pulse<512>},
    {"Squ 2", 29, pulse<256>},
    {"Squ 3", 30, pulse<128>},
    {"Pul 1", 35, pulse<64>},
    {"Pul 2", 36, pulse<32>},
    {"Pul 3", 37, pulse<16>},
    {"Pul 4", 38, pulse<4>},
};
} // namespace

// The tables that have a closed form follow it at every sample point.
TEST(Wavetables, ClosedFormsAtEverySample)
{
    for (const ClosedForm& c : closedForms)
    {
        SCOPED_TRACE(c.name);
        const float* t = wavetable(c.slot);
        for (int i = 0; i < 1024; ++i)
            ASSERT_NEAR(t[i], c.value(i), 2e-6) << i;
    }
}

// The drawn kinds are their segment lists read through the curve model, squared with their sign.
TEST(Wavetables, DrawnKindsFollowTheirSegments)
{
    CurveTable curves;
    for (const DrawnKind& d : drawnKinds)
    {
        SCOPED_TRACE(d.kind);
        Shape shape;
        std::string all = d.segments, seg;
        std::istringstream segs(all);
        while (std::getline(segs, seg, ';'))
        {
            std::istringstream in(seg);
            double v[6];
            for (double& x : v)
                in >> x;
            shape.appendSegment(ShapeSegment(float(v[0] / 64.0), float(v[1] * 1e-5),
                                             float(v[2] * 1e-5), float(v[3] * 1e-5),
                                             float(v[4] / 64.0), float(v[5] * 1e-5)));
        }
        const float* t = wavetable(slotOfKind(d.kind));
        for (int i = 0; i < 1024; ++i)
        {
            const float u = 2.0f * shape.valueAt(float(i) / 1024.0f, curves) - 1.0f;
            const float w = std::min(u, 1.0f);
            const float want = u < -1.0f ? -1.0f : (w >= 0.0f ? w * w : -(w * w));
            ASSERT_EQ(t[i], want) << i;
        }
    }
    // A shape without a segment list gets nothing.
    Shape none;
    none.clear();
    modules::appendWavetableStep(none, 0, 0, 50000, 50000, 64, 100000);
    EXPECT_EQ(none.getNumSegments(), 0);
}

namespace
{
constexpr double rate = 44100.0;

struct BankRig
{
    explicit BankRig(double r) : bank(r) {}
    // Runs one block with a constant step and spread; returns the left sum.
    const float* run(int slot, double step, const float* inL, const float* inR, int n = 64,
                     bool sync = false, float spread = 0.5f)
    {
        bank.run(tables, slot, step, spread, modules::spreadFactor(1.0f - spread),
                 modules::spreadFactor(spread), sync, inL, inR, n);
        return bank.sum(0);
    }
    modules::PitchTables tables;
    modules::SlotOscillatorBank bank;
};
} // namespace

// Both channels hold the same tables; the selected slot fades in from 0 over 20 ms; a slot that
// is left fades out while the new one fades in, and nothing allocates.
TEST(SlotOscillatorBank, TablesPerChannelAndSlotFades)
{
    BankRig r(rate);
    for (int s = 0; s < 39; ++s)
    {
        EXPECT_EQ(std::memcmp(r.bank.table(0, s), r.bank.table(1, s), 4096), 0) << s;
        EXPECT_EQ(std::memcmp(r.bank.table(0, s), wavetable(s), 4096), 0) << s;
    }
    const float silence[64] = {};
    const testsupport::AllocCounter counter;
    r.run(0, 10.0, silence, silence);
    EXPECT_TRUE(r.bank.isSlotActive(0));
    EXPECT_NEAR(r.bank.getSlotGain(0), 64.0 * 50.0 / rate, 1e-5);
    for (int b = 1; b < 13; ++b) // 882 samples: 20 ms
        r.run(0, 10.0, silence, silence);
    EXPECT_LT(r.bank.getSlotGain(0), 1.0f);
    r.run(0, 10.0, silence, silence);
    EXPECT_EQ(r.bank.getSlotGain(0), 1.0f);

    r.run(21, 10.0, silence, silence);
    EXPECT_FALSE(r.bank.isSlotActive(0));
    EXPECT_TRUE(r.bank.isSlotActive(21));
    EXPECT_NEAR(r.bank.getSlotGain(0), 1.0 - 64.0 * 50.0 / rate, 1e-5);
    const int32_t oldPitch = r.bank.reader(0, 0).getPitch();
    r.run(21, 20.0, silence, silence);
    // Only the new slot's readers follow the pitch.
    EXPECT_EQ(r.bank.reader(0, 0).getPitch(), oldPitch);
    EXPECT_NE(r.bank.reader(0, 21).getPitch(), oldPitch);
    EXPECT_EQ(counter.count(), 0u);
}

// With sync, a steady sine input restarts the waveform at rising zero crossings at least
// 2 syncLen samples apart, each time with a syncLen-sample crossfade from the free-running
// waveform: after it the output is the waveform read afresh from its start.
TEST(SlotOscillatorBank, SyncRestartsAtRisingZeroCrossings)
{
    struct Case
    {
        double rate;
        int32_t syncLen;
    };
    for (const Case& c : {Case{44100.0, 32}, Case{48000.0, 34}})
    {
        SCOPED_TRACE(c.rate);
        BankRig r(c.rate);
        EXPECT_EQ(r.bank.getSyncLen(), c.syncLen);
        const double step = 1024.0 * 137.0 / c.rate; // 137 Hz: no period of its own near 100
        // Rising crossings every 50 samples: every second one is 100 samples after the last.
        std::vector<float> in(size_t(c.rate)), out;
        for (size_t t = 0; t < in.size(); ++t)
            in[t] = float(std::sin(2.0 * M_PI * (double(t) - 0.3) / 50.0));
        for (size_t pos = 0; pos + 64 <= in.size(); pos += 64)
        {
            const float* sum = r.run(3, step, &in[pos], &in[pos], 64, true);
            out.insert(out.end(), sum, sum + 64);
        }
        // Past the 20 ms slot fade-in, the output repeats every 100 samples, not every 50.
        for (size_t t = 2000; t + 100 < out.size(); ++t)
            ASSERT_EQ(out[t], out[t + 100]) << t;
        EXPECT_NE(out[2010], out[2060]);

        // The waveform read afresh at the bank's pitch.
        rsplold::InterpPack interp;
        rsplold::MipMapFlt mip;
        mip.setLoop();
        mip.prepareSample(12, 12);
        mip.fillSample(wavetable(3));
        rsplold::ResamplerFlt fresh;
        fresh.setSample(mip);
        fresh.setInterp(interp);
        fresh.setPitch(r.bank.reader(0, 3).getPitch());
        fresh.clearBuffers();
        float ref[100];
        fresh.interpolateBlock(ref, 100);
        int restarts = 0;
        for (size_t q = 3000; q < 3100; ++q)
        {
            if (!(in[q] >= 0.0f && in[q - 1] < 0.0f))
                continue;
            bool afterFade = true;
            for (int j = c.syncLen; j < 100; ++j)
                afterFade = afterFade && out[q + size_t(j)] == ref[j];
            if (!afterFade)
                continue;
            ++restarts;
            EXPECT_NE(out[q + size_t(c.syncLen) - 2], ref[c.syncLen - 2]); // still crossfading
        }
        EXPECT_EQ(restarts, 1);
    }
}

// The sync crossfade takes the free-running waveform over to the restarted one without a
// click: where a restart comes at the sine's crest (the restarted sine starts at 0), no step
// between neighbouring samples is larger than the sine's own steepest step plus the fade step
// times the largest gap between the two (twice the peak).
TEST(SlotOscillatorBank, SyncCrossfadeHasNoStepLargerThanItsFade)
{
    BankRig synced(rate), running(rate);
    const double hz = 137.0, step = 1024.0 * hz / rate;
    const size_t crossing = 3299; // 10.249 cycles of 137 Hz: at the crest
    std::vector<float> in(size_t(rate) / 4), free, out;
    for (size_t t = 0; t < in.size(); ++t)
        in[t] = t < crossing ? -0.5f : 0.5f;
    for (size_t pos = 0; pos + 64 <= in.size(); pos += 64)
    {
        const float* a = running.run(0, step, &in[pos], &in[pos], 64, false);
        free.insert(free.end(), a, a + 64);
        const float* o = synced.run(0, step, &in[pos], &in[pos], 64, true);
        out.insert(out.end(), o, o + 64);
    }
    ASSERT_GT(free[crossing], 0.99f);
    float steepest = 0.0f, peak = 0.0f;
    for (size_t t = 2000; t < free.size(); ++t)
    {
        steepest = std::max(steepest, std::fabs(free[t] - free[t - 1]));
        peak = std::max(peak, std::fabs(free[t]));
    }
    const float allowed = steepest + synced.bank.getSyncFadeStep() * 2.0f * peak + 1e-4f;
    for (size_t t = crossing - 10; t < crossing + 100; ++t)
        ASSERT_LE(std::fabs(out[t] - out[t - 1]), allowed) << t - crossing;
    // The waveform did restart: a quarter cycle behind the free-running one.
    EXPECT_NEAR(out[crossing + 100], std::sin(2.0 * M_PI * hz * 100.0 / rate), 0.01);
    EXPECT_GT(std::fabs(out[crossing + 100] - free[crossing + 100]), 0.5f);
}

// Above 264600 Hz the sync crossfade keeps 192 samples, which the tail holds.
TEST(SlotOscillatorBank, SyncLengthStaysWithinTheTail)
{
    EXPECT_EQ(BankRig(264600.0).bank.getSyncLen(), 192);
    BankRig r(384000.0);
    EXPECT_EQ(r.bank.getSyncLen(), 192);
    EXPECT_FLOAT_EQ(r.bank.getSyncFadeStep(), 1.0f / 192.0f);
    // A crossing at the end of a block: the tail is written from 63 on for 192 samples.
    float in[64];
    for (int k = 0; k < 64; ++k)
        in[k] = k == 63 ? 0.5f : -0.5f;
    for (int b = 0; b < 8; ++b)
        r.run(0, 5.0, in, in, 64, true);
    SUCCEED();
}
