/*
 * Splits a stereo block into chunks and sweeps each sample through a feedback loop of all-pass
 * sections. Control runs from process to processChunk, which leaves the audio alone, flushes it
 * only, or calls allpassStage per sample; that stage turns positions into coefficients and calls
 * runChain once per channel. Section states, feedback states and the mix carry over between calls,
 * so blocks must arrive in stream order. The chain gain and feedback amount are members set just
 * before the code that reads them.
 */
#include "engine/modules/PhaserModule.h"

#include <algorithm>

using modules::clampNan;
using modules::flushDenormal;
using modules::paramAt;

namespace
{
constexpr double minimumRate = 2000.0;
constexpr double fallbackRate = 44100.0;

inline float limitState(float s)
{
    return clampNan(s, -PhaserModule::stateLimit, PhaserModule::stateLimit);
}
} // namespace

PhaserModule::PhaserModule(double sampleRate, float low, float high)
    : rate(sampleRate < minimumRate ? fallbackRate : sampleRate), lowHz(low), highHz(high)
{
    deriveLimits();
}

void PhaserModule::deriveLimits()
{
    // The limits are fractions of half the rate: at 44100 Hz, 50 Hz becomes about 0.00227 and 5000
    // Hz about 0.227.
    const float halfRate = float(rate / 2.0);
    lowLimit = lowHz / halfRate;
    highLimit = highHz / halfRate;
}

void PhaserModule::setSampleRate(double r)
{
    if (r == rate)
        return;
    rate = r < minimumRate ? fallbackRate : r;
    deriveLimits();
}

float PhaserModule::runChain(int channel, float input, float a)
{
    // The chain input reaches every section state: one that is not finite enters as silence.
    float x = modules::stateSample(feedbackAmount * feedbackState[channel] + input);
    float y = x;
    for (float& s : sections[channel])
    {
        // The output needs the state from the previous sample and the new state needs this output,
        // so these two lines cannot swap. Together they give (z^-1 - a) / (1 - a z^-1), which has
        // gain 1 at every frequency and changes only phase.
        y = s - a * x;
        s = limitState(modules::stateSample(a * y + x));
        x = y;
    }
    // Stored unlimited here; allpassStage clamps it before the next sample uses it.
    feedbackState[channel] = y;
    return y;
}

void PhaserModule::allpassStage(float* left, float* right, float positionLeft, float positionRight,
                                float f, float mixValue)
{
    // Feedback is cut off, not rescaled: 0.95 and 1 both act as 0.9.
    feedbackAmount = std::min(maximumFeedback, std::max(0.0f, f));
    const float span = highLimit - lowLimit;
    const float wL = span * positionLeft + lowLimit;
    const float wR = span * positionRight + lowLimit;
    // For any positive w the coefficient stays strictly between -1 and 1, which keeps the sections
    // stable. A w of 0.227 gives about 0.63.
    const float aL = (1.0f - wL) / (1.0f + wL);
    const float aR = (1.0f - wR) / (1.0f + wR);
    for (float& s : feedbackState)
        s = limitState(flushDenormal(s));

    const float inL = *left;
    const float inR = *right;
    const float yL = runChain(0, inL, aL);
    const float yR = runChain(1, inR, aR);
    *left = flushDenormal(yL * chainGain + inL) * mixValue + (1.0f - mixValue) * inL;
    *right = flushDenormal(yR * chainGain + inR) * mixValue + (1.0f - mixValue) * inR;
}

void PhaserModule::process(float* left, float* right, const float* position, int32_t positionVaries,
                           const float* feedback, int32_t feedbackVaries, const float* balance,
                           int32_t balanceVaries, const float* dryWet, int32_t dryWetVaries,
                           float gain, bool on, int32_t count)
{
    chainGain = gain;
    for (int32_t done = 0; done < count; done += modules::maxModuleBlock)
    {
        const int32_t n = std::min(count - done, modules::maxModuleBlock);
        // A varying parameter advances with the audio; one with a varies of 0 keeps pointing at
        // its single value.
        processChunk(left + done, right + done, position + done * positionVaries, positionVaries,
                     feedback + done * feedbackVaries, feedbackVaries,
                     balance + done * balanceVaries, balanceVaries, dryWet + done * dryWetVaries,
                     dryWetVaries, on, n);
    }
}

bool PhaserModule::restsDry(const float* dryWet, int32_t dryWetVaries, int32_t count) const
{
    // With the mix at 0 and held there, (chain + input) x 0 + input x 1 is the input itself.
    if (mix.value() != 0.0f)
        return false;
    // A constant parameter has only entry 0 to read. Negative values clamp to 0 and so count as
    // dry.
    for (int32_t k = 0; k < (dryWetVaries != 0 ? count : 1); ++k)
        if (clampNan(dryWet[k], 0.0f, 1.0f) != 0.0f)
            return false;
    return true;
}

void PhaserModule::processChunk(float* left, float* right, const float* position,
                                int32_t positionVaries, const float* feedback,
                                int32_t feedbackVaries, const float* balance, int32_t balanceVaries,
                                const float* dryWet, int32_t dryWetVaries, bool on, int32_t count)
{
    if (fade.idle(on))
        return;
    fade.start(on);
    const bool fading = fade.active(on);
    if (fading)
    {
        // Processing overwrites the buffers, so the crossfade at the end needs this copy of the
        // input. It fits because process caps a chunk at maxModuleBlock.
        std::copy(left, left + count, inCopyL);
        std::copy(right, right + count, inCopyR);
    }

    if (restsDry(dryWet, dryWetVaries, count))
    {
        // The chain is not heard: each sample leaves as the mix at 0 would leave it. The sections
        // keep what they held when the mix last left 0, and settle again once it opens.
        for (int32_t k = 0; k < count; ++k)
        {
            left[k] = flushDenormal(left[k]);
            right[k] = flushDenormal(right[k]);
        }
    }
    else
        for (int32_t k = 0; k < count; ++k)
        {
            // Balance 0.5 gives both channels the same position. With balance 0.25 and position
            // 0.5, h is 0.25, so left sits at 0.75 and right at 0.25.
            const float h = 0.5f - paramAt(balance, balanceVaries, k);
            const float pos = paramAt(position, positionVaries, k);
            const float pL = clampNan(h + pos, 0.0f, 1.0f);
            const float pR = clampNan(pos - h, 0.0f, 1.0f);
            const float f = clampNan(paramAt(feedback, feedbackVaries, k), 0.0f, 1.0f);
            // The smoother moves on with each call, so it is called once per sample and shared by
            // both channels.
            const float m = mix.next(paramAt(dryWet, dryWetVaries, k));
            allpassStage(left + k, right + k, pL, pR, f, m);
            left[k] = flushDenormal(left[k]);
            right[k] = flushDenormal(right[k]);
        }

    if (fading)
        fade.crossfade(left, right, inCopyL, inCopyR, count, on);
}
