// The eight-band split: the branch dampings, the latency figure, the sum of the bands against the
// seven X all-passes in series, and which band a tone lands in.
#include "dsp/shaping/nzbl/NoiseBleachSplitter.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using mfx::pi::nzbl::NoiseBleachSplitter;
using testsupport::Signal;
constexpr int nbrBands = NoiseBleachSplitter::nbrBands;

// Runs the whole input through s in blocks of 64 and returns one signal per band. The filter
// memory carries over from block to block, so the tests pass in a newly designed splitter.
std::vector<Signal> split(NoiseBleachSplitter& s, const Signal& in)
{
    std::vector<Signal> bands(nbrBands, Signal(in.size()));
    for (size_t pos = 0; pos < in.size(); pos += 64)
    {
        // The last block may be shorter: 44100 samples end with one of 4.
        const int n = int(std::min(size_t(64), in.size() - pos));
        float* out[nbrBands];
        for (int b = 0; b < nbrBands; ++b)
            out[b] = bands[size_t(b)].data() + pos;
        s.process(out, in.data() + pos, n);
    }
    return bands;
}

TEST(NoiseBleachSplitter, BranchDampingsAreTheSumAndTheFirstTerm)
{
    NoiseBleachSplitter s;
    s.design(-1, 44100, 0.5f, 1.0f);
    for (int i = 0; i < NoiseBleachSplitter::nbrSplits; ++i)
    {
        // k is 1 at a quarter of the rate and larger below it, so the expected g, (1 - k) / (1 +
        // k), is negative for a split under that frequency.
        const double k = 1 / std::tan(M_PI * NoiseBleachSplitter::splitFreq(i) / 44100);
        const double h = k * k + 1;
        // r = (h - k a) / (h + k a) gives back the damping a.
        auto damping = [&](double r) { return h / k * (1 - r) / (1 + r); };
        // With design values 0.5 and 1.0, the X branch has to show their sum, 1.5, and the Y
        // branch the first alone.
        const auto& x = s.getCrossover(i);
        EXPECT_NEAR(damping(x.xr), 1.5, 0.01) << i;
        EXPECT_NEAR(damping(x.yr), 0.5, 0.01) << i;
        EXPECT_NEAR(x.g, (1 - k) / (1 + k), 0.002) << i;
    }
}

TEST(NoiseBleachSplitter, LatencyIsTheGroupDelayAt700Hz)
{
    // The delay is nearly constant in time, about 1.87 ms, so the count grows with the rate: 90,
    // 180 and 360 samples at 48, 96 and 192 kHz.
    const std::pair<double, int> cases[] = {
        {44100, 82}, {48000, 90}, {88200, 165}, {96000, 180}, {192000, 360}};
    for (const auto& [rate, latency] : cases)
    {
        NoiseBleachSplitter s;
        EXPECT_EQ(std::lround(s.design(700, rate, 0.5f, 1.0f)), latency) << rate;
        // A negative frequency asks for no latency figure and gives exactly 0.
        EXPECT_EQ(s.design(-1, rate, 0.5f, 1.0f), 0.0) << rate;
    }
}

// The bands sum to the input through the seven X all-passes, whatever the order of the tree.
TEST(NoiseBleachSplitter, BandsSumToTheSevenXAllPassesInSeries)
{
    NoiseBleachSplitter s;
    s.design(-1, 48000, 0.5f, 1.0f);
    Signal in(4000, 0.0f);
    in[0] = 1;
    const auto bands = split(s, in);

    // The reference is computed in double and in place, each section filtering the output of the
    // one before.
    std::vector<double> ref(in.begin(), in.end());
    for (int i = 0; i < NoiseBleachSplitter::nbrSplits; ++i)
    {
        const double r = s.getCrossover(i).xr, t = s.getCrossover(i).xt;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : ref)
        {
            // The feedback coefficients mirror the feedforward ones (r, t, 1 against 1, t, r),
            // which makes the section all-pass.
            const double y = r * v + t * x1 + x2 - t * y1 - r * y2;
            // The old input must reach x1 before v is overwritten with the output.
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    for (size_t i = 0; i < in.size(); ++i)
    {
        double sum = 0;
        for (const Signal& b : bands)
            sum += b[i];
        ASSERT_NEAR(sum, ref[i], 2e-6) << i;
    }
}

TEST(NoiseBleachSplitter, ATonePassesMostlyThroughItsOwnBand)
{
    const double rate = 44100;
    // From 180 to 5600 Hz the tones sit near the geometric middle of their octave bands, for
    // example sqrt(125 x 250) = 177 Hz for band 1.
    const std::pair<double, int> cases[] = {{50, 0},   {180, 1},  {350, 2},  {700, 3},
                                            {1400, 4}, {2800, 5}, {5600, 6}, {14000, 7}};
    for (const auto& [hz, band] : cases)
    {
        NoiseBleachSplitter s;
        s.design(-1, rate, 0.5f, 1.0f);
        const Signal in = testsupport::sineWave(hz, rate, 44100, 1.0);
        const auto bands = split(s, in);
        double total = 0, own = 0;
        for (int b = 0; b < nbrBands; ++b)
        {
            // Only the second half second is measured, after the filters have settled; it holds a
            // whole number of cycles of each tone.
            const double e = testsupport::rms(bands[size_t(b)], 22050, 22050);
            total += e * e;
            if (b == band)
                own = e * e;
        }
        // The share is taken of the summed band powers, not of the input's power.
        EXPECT_GT(own / total, 0.9) << hz << " Hz";
    }
}

} // namespace
