/*
 * Runs a mono signal through eight parallel combs and then four all-passes in series, in place.
 * The setters store scaled values and update turns them into the gains and comb coefficients that
 * processMono reads. The delay lines are slices of one member array, which lets mute clear them
 * with a single fill. Line contents, indices and filter stores persist between calls, so
 * consecutive blocks join without a seam.
 */
#include "engine/modules/ReverbModel.h"

#include "engine/modules/ModuleContract.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
constexpr float allPassFeedback = 0.5f;

// Zero, and every denormal, become exactly 0 (the exponent bits are all zero).
inline float flushByExponent(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7F800000u) == 0 ? 0.0f : x;
}

// What is written into a buffer: silence below the floor, and a value that is not finite would
// circulate for ever.
inline float stored(float x)
{
    // NaN fails both comparisons and infinity fails the second, so either becomes 0.
    const float a = std::fabs(x);
    return a >= modules::silenceFloor && a <= FLT_MAX ? x : 0.0f;
}
} // namespace

ReverbModel::ReverbModel()
{
    // Hands out consecutive slices of memory. The lengths of one set add up to 12587, so both sets
    // with 12 spreads of 23 take 25450 floats, exactly memorySize; a changed length must be
    // changed there too.
    float* p = memory.data();
    for (int set = 0; set < 2; ++set)
    {
        const int32_t extra = set * stereoSpread;
        for (int32_t i = 0; i < combCount; ++i)
        {
            combs[set][i].buffer = p;
            combs[set][i].length = combLengths[size_t(i)] + extra;
            p += combs[set][i].length;
        }
        for (int32_t i = 0; i < allPassCount; ++i)
        {
            allPasses[set][i].buffer = p;
            allPasses[set][i].length = allPassLengths[size_t(i)] + extra;
            p += allPasses[set][i].length;
        }
    }
    wet = 1.0f;
    update();
    // Equals setRoomSize(0.5): 0.5 * 0.28 + 0.7.
    roomSize = 0.84f;
    update();
    dry = 0.0f;
    damping = 0.2f;
    update();
    width = 1.0f;
    update();
    mode = 0.0f;
    update();
    mute();
}

void ReverbModel::setRoomSize(float x)
{
    roomSize = x * 0.28f + 0.7f;
    update();
}

void ReverbModel::setDamp(float x)
{
    damping = x * 0.4f;
    update();
}

void ReverbModel::setWet(float x)
{
    wet = x * 3.0f;
    update();
}

void ReverbModel::setDry(float x)
{
    // processMono reads dry directly and nothing is derived from it, hence no update.
    dry = x * 2.0f;
}

void ReverbModel::setWidth(float x)
{
    width = x;
    update();
}

void ReverbModel::setMode(float x)
{
    mode = x;
    update();
}

void ReverbModel::update()
{
    // With wet 3, width 1 gives wet1 = 3 and wet2 = 0, while width 0 gives 1.5 for both.
    wet1 = wet * (width * 0.5f + 0.5f);
    wet2 = wet * (1.0f - width) * 0.5f;
    // Frozen means feedback 1, no damping and no input, so the combs keep repeating what they
    // hold.
    const bool frozen = mode >= 0.5f;
    effectiveRoomSize = frozen ? 1.0f : roomSize;
    effectiveDamping = frozen ? 0.0f : damping;
    gain = frozen ? 0.0f : inputGain;
    for (auto& set : combs)
        for (Comb& c : set)
        {
            c.feedback = effectiveRoomSize;
            c.damp1 = effectiveDamping;
            c.damp2 = 1.0f - effectiveDamping;
        }
}

void ReverbModel::mute()
{
    // Frozen content is meant to be held, so it is not cleared.
    if (mode >= 0.5f)
        return;
    memory.fill(0.0f);
}

void ReverbModel::processMono(float* buffer, int32_t count)
{
    Comb* const cs = combs[0];
    AllPass* const as = allPasses[0];
    for (int32_t k = 0; k < count; ++k)
    {
        const float x = buffer[k];
        // A sample that is not finite enters as silence.
        const float input = stored(x * gain);
        float sum = 0.0f;
        for (int32_t i = 0; i < combCount; ++i)
        {
            Comb& c = cs[i];
            // The slot is read before it is overwritten, which makes the delay exactly length
            // samples.
            const float out = flushByExponent(c.buffer[c.index]);
            // One-pole low-pass in the loop: more damp1 makes high frequencies die away faster
            // than low ones.
            c.filterStore = flushByExponent(out * c.damp2 + c.filterStore * c.damp1);
            c.buffer[c.index] = stored(input + c.filterStore * c.feedback);
            if (++c.index >= c.length)
                c.index = 0;
            sum += out;
        }
        float a = sum;
        for (int32_t i = 0; i < allPassCount; ++i)
        {
            AllPass& p = as[i];
            const float b = flushByExponent(p.buffer[p.index]);
            p.buffer[p.index] = stored(a + b * allPassFeedback);
            if (++p.index >= p.length)
                p.index = 0;
            // An impulse of 1 leaves as -1 at once, then as 1, 0.5, 0.25 and so on, one line
            // length apart.
            a = b - a;
        }
        buffer[k] = a * wet1 + x * dry;
    }
}
