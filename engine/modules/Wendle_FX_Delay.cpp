/*
 * Runs a stereo delay in place on blocks that process() cuts into chunks for processChunk. Each
 * chunk derives targets from the last parameter values, moves the smoothed delay, feedback and mix
 * towards them sample by sample, and reads each line before writing to it at the shared write
 * position. Once the module is off and faded out, the audio passes untouched and the lines are
 * zeroed a piece per call. Construction, setSampleRate and clear() mark the smoothed values as
 * unset, so the next running chunk jumps to its targets instead of gliding.
 */
#include "engine/modules/Wendle_FX_Delay.h"

#include <algorithm>
#include <cmath>

using modules::clampNan;
using modules::flushDenormal;
using modules::stateSample;

namespace
{
// Gives the time control finer steps at the short end: 0.5 maps to 0.0625 of the line.
inline float pow4(float x)
{
    const float x2 = x * x;
    return x2 * x2;
}
} // namespace

Wendle_FX_Delay::Wendle_FX_Delay(double rate, double maxSeconds, float maxSlope)
    : sampleRate(rate), maximumSeconds(maxSeconds), maximumSlope(maxSlope)
{
    setRampLimit();
    allocateLines();
    forgetSmoothedValues();
}

Wendle_FX_Delay::~Wendle_FX_Delay() = default;

void Wendle_FX_Delay::allocateLines()
{
    // At 48000 Hz and 8 s this is 384000 samples. The upper bound below keeps the conversion to
    // int32_t in range, and a NaN fails both comparisons and ends at 16.
    const float len = float(sampleRate * maximumSeconds);
    // Far below any rate the unit passes on, but the lines must stay longer than the shortest
    // delay and its interpolation taps.
    bufferLength = len >= 16.0f && len < 2.0e9f ? int32_t(len) : 16;
    bufferLengthF = float(bufferLength);
    // Swapping with a fresh vector gives zeroed storage of exactly this length and frees the old
    // block at once.
    std::vector<float>(size_t(bufferLength), 0.0f).swap(lineL);
    std::vector<float>(size_t(bufferLength), 0.0f).swap(lineR);
    writePosition = 0;
}

void Wendle_FX_Delay::setRampLimit()
{
    // The largest change of feedback or mix per sample. At 44100 Hz it is 0.0001, and since it
    // scales with the rate, a full sweep from 0 to 1 takes at least about 0.23 s at any rate above
    // 1000 Hz.
    rampLimit = sampleRate > 1000.0 ? float(4.41 / sampleRate) : 0.0001f;
}

void Wendle_FX_Delay::forgetSmoothedValues()
{
    // The marker -1 lies outside the range of every running value, so an exact comparison is
    // enough to detect it.
    curDelay[0] = curDelay[1] = unset;
    curFeedback[0] = curFeedback[1] = unset;
    curDryWet = unset;
}

void Wendle_FX_Delay::setSampleRate(double rate)
{
    // Must come first, because allocateLines and setRampLimit both read it. The new lines start
    // zeroed, so a chunked clear in progress is dropped.
    sampleRate = rate;
    clearPosition = 0;
    clearing = false;
    lineL.clear();
    lineR.clear();
    allocateLines();
    setRampLimit();
    forgetSmoothedValues();
}

void Wendle_FX_Delay::clear()
{
    std::fill(lineL.begin(), lineL.end(), 0.0f);
    std::fill(lineR.begin(), lineR.end(), 0.0f);
    // Both lines are silent now; a chunked clear still running has nothing left to do.
    clearing = false;
    clearPosition = 0;
    setRampLimit();
    writePosition = 0;
    forgetSmoothedValues();
}

void Wendle_FX_Delay::clearNextChunk()
{
    // The flag falls one call after the last chunk. A line of 384000 samples takes 47 chunks, and
    // the 48th call ends the clear.
    if (clearPosition >= bufferLength)
    {
        clearing = false;
        return;
    }
    const int32_t end = std::min(clearPosition + clearChunk, bufferLength);
    std::fill(lineL.begin() + clearPosition, lineL.begin() + end, 0.0f);
    std::fill(lineR.begin() + clearPosition, lineR.begin() + end, 0.0f);
    clearPosition += clearChunk;
}

float Wendle_FX_Delay::readInterpolated(const float* line, float delay) const
{
    // Computed in double so that a large write position does not round away the fraction of the
    // delay. One wrap is enough because the delay never exceeds the line: position 5 with delay
    // 10.5 in a line of 1000 gives 994.5, so i = 994 and x = 0.5.
    double p = double(writePosition) - double(delay);
    if (p < 0.0)
        p += double(bufferLength);
    int32_t i = int32_t(std::floor(p));
    if (i >= bufferLength) // only from rounding at the very end of the line
        i -= bufferLength;
    const float x = float(p - std::floor(p));

    // Each neighbour wraps on its own, since the four taps may straddle the end of the line. At
    // the minimum delay of 10 the newest tap is still 8 samples behind the write position.
    const int32_t i0 = i > 0 ? i - 1 : bufferLength - 1;
    int32_t i2 = i + 1;
    if (i2 >= bufferLength)
        i2 -= bufferLength;
    int32_t i3 = i2 + 1;
    if (i3 >= bufferLength)
        i3 -= bufferLength;

    const float y0 = line[i0];
    const float y1 = line[i];
    const float y2 = line[i2];
    const float y3 = line[i3];
    // Catmull-Rom coefficients: the curve passes through y1 at x = 0 and y2 at x = 1, with y0 and
    // y3 setting only the slopes. The taps 0, 1, 2, 3 at x = 0.5 give 1.5.
    const float c0 = y1;
    const float c1 = (y2 - y0) * 0.5f;
    const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const float c3 = (y3 - y0) * 0.5f + (y1 - y2) * 1.5f;
    return ((c3 * x + c2) * x + c1) * x + c0;
}

void Wendle_FX_Delay::process(float* left, float* right, const float* timeValues,
                              int32_t timeVaries, const float* feedbackValues,
                              int32_t feedbackVaries, const float* dryWetValues,
                              int32_t dryWetVaries, const float* sendValues, int32_t sendVaries,
                              const float* balance, bool on, int32_t count)
{
    const float b = balance[0];
    // The unit never passes more than 64 samples; a longer call runs as consecutive sub-blocks.
    int32_t done = 0;
    // The body runs at least once, so a call with count 0 still advances the fade start and the
    // chunked clear.
    do
    {
        // This cap also keeps the input copies in processChunk inside inCopyL and inCopyR. In the
        // offsets below, a varies of 0 leaves the pointer on its single value and 1 moves it along
        // with the audio.
        const int32_t n = std::min(count - done, modules::maxModuleBlock);
        processChunk(left + done, right + done, timeValues + done * timeVaries, timeVaries,
                     feedbackValues + done * feedbackVaries, feedbackVaries,
                     dryWetValues + done * dryWetVaries, dryWetVaries,
                     sendValues + done * sendVaries, sendVaries, b, on, n);
        done += n;
    } while (done < count);
}

void Wendle_FX_Delay::processChunk(float* left, float* right, const float* timeValues,
                                   int32_t timeVaries, const float* feedbackValues,
                                   int32_t feedbackVaries, const float* dryWetValues,
                                   int32_t dryWetVaries, const float* sendValues,
                                   int32_t sendVaries, float b, bool on, int32_t count)
{
    // 1. Fade start; while off and faded out, the lines are cleared a chunk per call.
    if (fade.idle(on))
    {
        // The buffers are not touched on this path, so the input passes straight through.
        if (clearing)
            clearNextChunk();
        return;
    }
    if (on && fade.value() == 0.0f)
    {
        // Finishes a pending clear in one go, since otherwise remains of the old echoes would be
        // heard. Switching on soon after a fade-out can therefore cost nearly a whole clear in one
        // call.
        while (clearing)
            clearNextChunk();
        fade.start(on);
    }

    // 2. Values not set yet; the delays, being below 10, are replaced in step 5.
    for (int c = 0; c < 2; ++c)
    {
        // Element 0 is read before the count check, so the value arrays need one element even for
        // an empty block.
        if (curDelay[c] == unset)
            curDelay[c] = clampNan(timeValues[0], 0.0f, 1.0f);
        if (curFeedback[c] == unset)
            curFeedback[c] = clampNan(feedbackValues[0], 0.0f, 1.0f);
    }
    if (curDryWet == unset)
        curDryWet = clampNan(dryWetValues[0], 0.0f, 1.0f);

    // 3.
    if (count < 1)
        return;

    // 4. Block-end targets.
    const float t = modules::paramLast(timeValues, timeVaries, count);
    const float f = modules::paramLast(feedbackValues, feedbackVaries, count);
    const float m = modules::paramLast(dryWetValues, dryWetVaries, count);
    float tSide[2] = {t, t};
    float fSide[2] = {f, f};
    if (b < 0.5f)
    {
        // At b = 0 the left time is halved, which the fourth power turns into about a sixteenth of
        // the delay, and its feedback rises, for example from 0.5 to 0.75. Towards b = 0.5 both
        // return to t and f, so there is no jump at the centre.
        const float a = 2.0f * b;
        tSide[0] = t * ((1.0f - a) * 0.5f + a);
        fSide[0] = (1.0f - f) * f * (2.0f - a) + f * f;
    }
    else if (b > 0.5f)
    {
        const float a = 1.0f - (b - 0.5f) * 2.0f;
        tSide[1] = t * ((1.0f - a) * 0.5f + a);
        fSide[1] = (1.0f - f) * f * (2.0f - a) + f * f;
    }
    float tgtDelay[2];
    float tgtFeedback[2];
    for (int c = 0; c < 2; ++c)
    {
        const float tc = clampNan(tSide[c], 1e-7f, 1.0f);
        // With t = 0.5 and a line of 384000 this gives about 23999 samples. The floor also keeps
        // the divisions in step 6 away from zero.
        tgtDelay[c] = std::max(pow4(tc) * (bufferLengthF - minDelay), minDelay);
        tgtFeedback[c] = clampNan(fSide[c], 0.0f, 1.0f);
    }
    const float tgtDryWet = clampNan(m, 0.0f, 1.0f);

    // 5. A delay that is not running yet takes its target at once, and so do the others.
    for (int c = 0; c < 2; ++c)
    {
        // Only true after a reset, because the loop at the end of step 9 keeps running delays at
        // minDelay or above.
        if (curDelay[c] < minDelay)
        {
            curDelay[c] = tgtDelay[c];
            curFeedback[0] = tgtFeedback[0];
            curFeedback[1] = tgtFeedback[1];
            curDryWet = tgtDryWet;
        }
    }

    // 6. Per-sample steps toward the targets.
    const float invCount = 1.0f / float(count);
    float incDelay[2];
    float incFeedback[2];
    for (int c = 0; c < 2; ++c)
    {
        float inc = (tgtDelay[c] - curDelay[c]) * invCount;
        // Limits the glide by maximumSlope times the ratio of the larger to the smaller delay.
        // From 1000 to 2000 samples with slope 0.3 that is 0.6 per sample, or 38.4 in a block of
        // 64, so a long move spans many blocks and slows as it nears the target.
        if (inc > 0.0f)
            inc = std::min(inc, maximumSlope * (tgtDelay[c] / curDelay[c]));
        else
            inc = std::max(inc, -maximumSlope * (curDelay[c] / tgtDelay[c]));
        // Keep the glide inside the line.
        if (curDelay[c] + inc * float(count) >= bufferLengthF)
        {
            curDelay[c] = bufferLengthF;
            inc = 0.0f;
        }
        incDelay[c] = inc;
        // When the limit bites, the block ends short of the target and the next one continues from
        // there.
        incFeedback[c] =
            clampNan((tgtFeedback[c] - curFeedback[c]) * invCount, -rampLimit, rampLimit);
    }
    const float incDryWet = clampNan((tgtDryWet - curDryWet) * invCount, -rampLimit, rampLimit);

    // 7.
    const bool fading = fade.active(on);
    // The loop overwrites left and right, so the input must be saved first for the crossfade in
    // step 10.
    if (fading)
    {
        std::copy(left, left + count, inCopyL);
        std::copy(right, right + count, inCopyR);
    }

    // 8. Two-segment law from the block-start mix.
    float wet = modules::twoSegmentWet(curDryWet);
    float dry = modules::twoSegmentDry(curDryWet);

    // 9.
    float* const lineLp = lineL.data();
    float* const lineRp = lineR.data();
    for (int32_t k = 0; k < count; ++k)
    {
        // Send scales only what enters the lines. At 0 the direct signal still passes and the
        // echoes already stored keep repeating.
        const float send = modules::paramAt(sendValues, sendVaries, k);
        const float inL = left[k];
        const float inR = right[k];

        // The read has to come before the write: at a delay of the full line the wanted sample
        // sits in the very slot about to be overwritten.
        const float dL = readInterpolated(lineLp, curDelay[0]);
        lineLp[writePosition] = stateSample(dL * curFeedback[0] + send * inL);
        const float dR = readInterpolated(lineRp, curDelay[1]);
        lineRp[writePosition] = stateSample(dR * curFeedback[1] + send * inR);
        // Both lines share this index, so it advances once, after both writes.
        if (++writePosition >= bufferLength)
            writePosition = 0;

        // The echo is taken before the feedback gain, so the first repeat is heard even with
        // feedback 0.
        left[k] = flushDenormal(flushDenormal(dL) * wet + inL * dry);
        right[k] = flushDenormal(flushDenormal(dR) * wet + inR * dry);

        curDelay[0] += incDelay[0];
        curDelay[1] += incDelay[1];
        curFeedback[0] += incFeedback[0];
        curFeedback[1] += incFeedback[1];
        curDryWet = flushDenormal(curDryWet + incDryWet);
        // The gains move in a straight line within the chunk; the next chunk derives them afresh
        // from curDryWet.
        wet += 2.0f * incDryWet;
        dry -= 2.0f * incDryWet;
    }
    // Rounding of the glide must not take a delay out of the line.
    for (float& d : curDelay)
        d = std::min(std::max(d, minDelay), bufferLengthF);

    // 10.
    if (fading)
    {
        fade.crossfade(left, right, inCopyL, inCopyR, count, on);
        // The fade-out ended in this chunk, so the clear starts here and goes on in step 1 of
        // later calls. The smoothed values are kept, and switching on again glides from them.
        if (!on && fade.value() == 0.0f && !clearing)
        {
            clearPosition = 0;
            clearing = true;
            clearNextChunk();
        }
    }
}
