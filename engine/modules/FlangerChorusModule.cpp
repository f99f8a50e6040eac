/*
 * Delays each channel through its own circular line with feedback and mixes the result with the
 * input, in place. A call is cut into chunks of at most maxModuleBlock samples, because the dry
 * copies used by the on/off fade have that length. Within a chunk every sample runs both lines at
 * the one shared writePosition, which moves on only after both channels are done. The delays in
 * samples depend on the rate and must be derived again whenever it changes.
 */
#include "engine/modules/FlangerChorusModule.h"

#include <algorithm>
#include <cmath>

using modules::clampNan;
using modules::flushDenormal;
using modules::paramAt;

namespace
{
// 10 samples beyond the wrap, as the lines have always been allocated.
constexpr size_t allocatedLine = FlangerChorusModule::lineSize + 10;
constexpr float minimumPosition = 0.001f;
} // namespace

FlangerChorusModule::FlangerChorusModule(double sampleRate, float minMs, float maxMs)
    : rate(sampleRate), minimumMs(minMs), maximumMs(maxMs), lineL(allocatedLine, 0.0f),
      lineR(allocatedLine, 0.0f)
{
    deriveDelays();
}

void FlangerChorusModule::deriveDelays()
{
    minimumDelay = float(double(minimumMs) * 0.001 * rate);
    maximumDelay = float(double(maximumMs) * 0.001 * rate);
    delayRange = maximumDelay - minimumDelay;
}

void FlangerChorusModule::setSampleRate(double r)
{
    if (r == rate)
        return;
    rate = r;
    deriveDelays();
    // The stored samples were spaced for the old rate, so they would replay at the wrong pitch.
    std::fill(lineL.begin(), lineL.end(), 0.0f);
    std::fill(lineR.begin(), lineR.end(), 0.0f);
    writePosition = 0;
    feedbackL = feedbackR = 0.0f;
    mix.setValue(0.0f);
}

float FlangerChorusModule::runLine(std::vector<float>& line, float& feedbackState, float input,
                                   float position, float amount, float sign) const
{
    float* const l = line.data();
    // sign covers the fed-back part too, so with -1 the repeats alternate: input 1 at amount 0.5
    // returns as -1, then 0.5, then -0.25.
    l[writePosition] = modules::stateSample((input + feedbackState) * sign);

    // With the default 0.5 to 2.5 ms at 44100 Hz, position 0.5 gives 0.5 * 88.2 + 22.05 + 1 =
    // 67.15 samples. At writePosition 10 that is -57.15, wrapped to 8134.85: i is 8134 and x is
    // 0.85. Adding lineSize once is enough only while the delay stays within 8192 samples.
    const float d = position * delayRange + minimumDelay + 1.0f;
    double p = double(writePosition) - double(d);
    if (p < 0.0)
        p += double(lineSize);
    const double fl = std::floor(p);
    const int32_t i = int32_t(fl);
    const float x = float(p - fl);
    const float y0 = l[(i - 1) & lineMask];
    const float y1 = l[i & lineMask];
    const float y2 = l[(i + 1) & lineMask];
    const float y3 = l[(i + 2) & lineMask];
    // Cubic through four neighbours: x = 0 yields y1 and x = 1 yields y2, so a moving position
    // glides without steps.
    const float c1 = (y2 - y0) * 0.5f;
    const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const float c3 = (y3 - y0) * 0.5f + (y1 - y2) * 1.5f;
    const float delayed = ((c3 * x + c2) * x + c1) * x + y1;

    feedbackState = flushDenormal(delayed * amount);
    return delayed;
}

void FlangerChorusModule::process(float* left, float* right, const float* position,
                                  int32_t positionVaries, const float* feedback,
                                  int32_t feedbackVaries, const float* dryWet, int32_t dryWetVaries,
                                  const float* balance, int32_t balanceVaries, float sign, bool on,
                                  int32_t count)
{
    for (int32_t done = 0; done < count; done += modules::maxModuleBlock)
    {
        const int32_t n = std::min(count - done, modules::maxModuleBlock);
        // A varies flag of 0 keeps the pointer on its single value; 1 moves it along with the
        // audio.
        processChunk(left + done, right + done, position + done * positionVaries, positionVaries,
                     feedback + done * feedbackVaries, feedbackVaries, dryWet + done * dryWetVaries,
                     dryWetVaries, balance + done * balanceVaries, balanceVaries, sign, on, n);
    }
}

void FlangerChorusModule::processChunk(float* left, float* right, const float* position,
                                       int32_t positionVaries, const float* feedback,
                                       int32_t feedbackVaries, const float* dryWet,
                                       int32_t dryWetVaries, const float* balance,
                                       int32_t balanceVaries, float sign, bool on, int32_t count)
{
    if (fade.idle(on))
        return;
    fade.start(on);
    const bool fading = fade.active(on);
    if (fading)
    {
        std::copy(left, left + count, inCopyL);
        std::copy(right, right + count, inCopyR);
    }

    for (int32_t k = 0; k < count; ++k)
    {
        const float m = mix.next(paramAt(dryWet, dryWetVaries, k));
        const float pos = paramAt(position, positionVaries, k);
        // Balance 0.5 gives both channels the same delay. At 0.75 with position 0.5, h is -0.25,
        // so left reads at 0.25 and right at 0.75.
        const float h = 0.5f - paramAt(balance, balanceVaries, k);
        const float pL = clampNan(pos + h, minimumPosition, 1.0f);
        const float pR = clampNan(pos - h, minimumPosition, 1.0f);
        const float a = clampNan(paramAt(feedback, feedbackVaries, k), 0.0f, maximumFeedback);

        const float inL = left[k];
        const float inR = right[k];
        const float dL = runLine(lineL, feedbackL, inL, pL, a, sign);
        const float dR = runLine(lineR, feedbackR, inR, pR, a, sign);
        left[k] = flushDenormal(m * dL + (1.0f - m) * inL);
        right[k] = flushDenormal(m * dR + (1.0f - m) * inR);
        writePosition = (writePosition + 1) & lineMask;
    }

    if (fading)
        fade.crossfade(left, right, inCopyL, inCopyR, count, on);
}
