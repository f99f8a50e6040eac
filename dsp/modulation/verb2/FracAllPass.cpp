/*
 * Delays a signal by a fractional number of samples inside an all-pass, with interpolation weights
 * looked up by the 1/64-sample remainder. Positions are integers in 1/64 sample: the upper bits
 * choose the cells and the low six bits the weight row. setMaxDelay allocates the line and must
 * come before processing.
 */
#include "dsp/modulation/verb2/FracAllPass.h"

#include <algorithm>

namespace mfx::pi::verb2
{

namespace
{

// The smallest delay whose four taps lie before the sample being written: 2 samples.
constexpr int minPos64 = 2 * 64;

} // namespace

CubicTable64::CubicTable64()
{
    for (int r = 0; r < nbrRows; ++r)
    {
        // e is the read point's place between x[t - I - 1] and x[t - I]. Row 0 has e = 1 and
        // weights 0, 0, 1, 0, so whole delays pass through exactly.
        const double e = 1.0 - double(r) / nbrRows;
        const double e2 = e * e;
        const double e3 = e2 * e;
        rows[r][0] = float(-0.5 * e + e2 - 0.5 * e3);
        rows[r][1] = float(1 - 2.5 * e2 + 1.5 * e3);
        rows[r][2] = float(0.5 * e + 2 * e2 - 1.5 * e3);
        rows[r][3] = float(-0.5 * e2 + 0.5 * e3);
    }
}

const CubicTable64& CubicTable64::instance()
{
    static const CubicTable64 table; // built once, thread-safe
    return table;
}

FracAllPass::FracAllPass() : weights(CubicTable64::row(0)) {}

void FracAllPass::setMaxDelay(int maxDelayArg)
{
    maxDelay = maxDelayArg;
    int cap = 1;
    while (cap <= maxDelay + 62)
        cap <<= 1;
    line.assign(size_t(cap), 0.0f);
    mask = cap - 1;
    writePos = 0;
}

void FracAllPass::setDelay(int pos64)
{
    // The inner max keeps the upper bound from falling below the lower one, as clamp requires. A
    // position of 200 splits into 3 samples and 8/64, a delay of 3.125.
    pos64 = std::clamp(pos64, minPos64, std::max(maxDelay, 2) * 64);
    delayInt = pos64 >> 6;
    delayFrac = pos64 & 63;
    weights = CubicTable64::row(delayFrac);
}

void FracAllPass::clearBuffers()
{
    std::fill(line.begin(), line.end(), 0.0f);
    writePos = 0;
}

inline float FracAllPass::tap(int intPart, const float* w) const
{
    const int t = writePos - intPart;
    const float* const x = line.data();
    return w[0] * x[(t - 2) & mask] + w[1] * x[(t - 1) & mask] + w[2] * x[t & mask] +
           w[3] * x[(t + 1) & mask];
}

void FracAllPass::process(float buf[], int nbrSpl)
{
    const float g = coef;
    for (int i = 0; i < nbrSpl; ++i)
    {
        // The read comes before the write: at the minimum delay of 2, the newest tap is the cell
        // written one sample earlier. The line stores u, not the output, and that is what readBack
        // returns.
        const float z = tap(delayInt, weights);
        const float u = buf[i] - g * z;
        line[size_t(writePos)] = u;
        writePos = (writePos + 1) & mask;
        buf[i] = z + g * u;
    }
}

void FracAllPass::processModulated(float buf[], const int pos64[], int nbrSpl)
{
    if (nbrSpl <= 0)
        return;
    const float g = coef;
    const int hi = std::max(maxDelay, 2) * 64;
    const float* const table = CubicTable64::row(0); // rows of 4, one after the other
    for (int i = 0; i < nbrSpl; ++i)
    {
        const int p = std::clamp(pos64[i], minPos64, hi);
        const float z = tap(p >> 6, table + 4 * (p & 63));
        const float u = buf[i] - g * z;
        line[size_t(writePos)] = u;
        writePos = (writePos + 1) & mask;
        buf[i] = z + g * u;
    }
    // Leaves the last position as the current delay, which PlateTank reads through getDelayInt to
    // choose its next chunk length.
    setDelay(pos64[nbrSpl - 1]);
}

void FracAllPass::readBack(float out[], int distance, int nbrSpl) const
{
    const float* const x = line.data();
    int pos = writePos - distance;
    for (int i = 0; i < nbrSpl; ++i)
        out[i] = x[(pos + i) & mask];
}

} // namespace mfx::pi::verb2
