/*
 * Runs the reverb in place on two channels. A call is cut into chunks, and each chunk passes the
 * on/off fade, saves the dry signal, applies changed parameters, renders both sides and blends the
 * result with the saved copy. Parameters are compared with the values last applied, because a new
 * Size or Rnd value recomputes the all-pass delays and empties the delay memory. Both sides write
 * their tap rings at one shared index, which moves on only after the second side is done.
 */
#include "engine/modules/AmbreloModule.h"

#include <algorithm>
#include <cmath>

namespace
{
// Lengths before size scaling, not sample counts: the group value is added first, then the size
// term multiplies the sum.
constexpr float allPassBase[AmbreloModule::allPassCount] = {19.0f, 80.0f, 130.0f, 225.0f};
// Multiplied by a hundredth of the rate, so at 44100 Hz the first and last taps lie about 20
// samples apart.
constexpr double tapOffsets[AmbreloModule::tapCount] = {0.0253, 0.029, 0.0322, 0.038,
                                                        0.043,  0.05,  0.053,  0.07};
// The constructor's size term is Size x 8, a block's is Size x 17.
constexpr float constructionTermScale = 8.0f;
constexpr float blockTermScale = 17.0f;
// The right side's size scale is this much larger than the left's.
constexpr float leftScaleOffset = 0.01f;
constexpr float rightScaleOffset = 0.011f;
constexpr float allPassRange = 3.0f;
constexpr float tapRange = 0.02f;
} // namespace

DoubleAllPass::DoubleAllPass(double gain, int32_t d) : ring(ringSize, 0.0), g(gain), delay(d) {}

// With delay 64 and count 64 the reads run from index - 65 to index - 2, all before the first slot
// this chunk writes. A shorter delay would need values the chunk has yet to produce, hence the
// per-sample path.
void DoubleAllPass::processBlock(double* x, int32_t count)
{
    // A short chunk (a host that calls with a few samples) is not worth the three passes.
    if (delay < count || count < 4)
    {
        for (int32_t k = 0; k < count; ++k)
            x[k] = process(x[k]);
        return;
    }
    double* const r = ring.data();
    double back[modules::maxModuleBlock];
    double written[modules::maxModuleBlock];
    for (int32_t k = 0; k < count; ++k)
        back[k] = r[(index + k - delay - 1) & ringMask];
    for (int32_t k = 0; k < count; ++k)
    {
        const double v = modules::stateSample(back[k] * g + modules::stateSample(x[k]));
        written[k] = v;
        x[k] = modules::flushDenormal(back[k] - v * g);
    }
    for (int32_t k = 0; k < count; ++k)
        r[(index + k) & ringMask] = written[k];
    index = (index + count) & ringMask;
    last = x[count - 1];
}

void DoubleAllPass::clearBuffers()
{
    std::fill(ring.begin(), ring.end(), 0.0);
    index = 0;
    last = 0.0;
}

AmbreloModule::Side::Side(float r1, float r2) : rnd1(r1), rnd2(r2), tapRing(tapRingSize, 0.0)
{
    allPasses.reserve(allPassCount);
}

// The value groups must be filled before the delays that use them. With Size 0.5 the stored term
// is 4 while the first running block computes 8.5, so that block calls setSize and replaces these
// all-pass delays; with Size 0 both terms are 0 and they stay.
AmbreloModule::AmbreloModule(double sampleRate, float color, float size, float leftRnd1,
                             float leftRnd2, float rightRnd1, float rightRnd2)
    : rate(sampleRate), sides{Side(leftRnd1, leftRnd2), Side(rightRnd1, rightRnd2)},
      lastSizeTerm(size * constructionTermScale)
{
    for (Side& s : sides)
    {
        fillValueGroups(s);
        for (int32_t k = 0; k < allPassCount; ++k)
        {
            const double d =
                double((s.allPassValue + allPassBase[k]) * (lastSizeTerm + 5.0f)) * 3.0;
            s.allPasses.emplace_back(allPassGain, int32_t(d));
        }
        deriveTapDelays(s);
    }
    setColor(color);
}

// Rnd 2 is not scaled by range. With both values at 0.5 the fraction is about 0.613, giving about
// 51.84 for range 3 and 50.01 for range 0.02.
float AmbreloModule::rndValue(const Side& s, float range)
{
    const float a = std::fabs(s.rnd1 * 125.22545f);
    return (a - std::floor(a)) * range + s.rnd2 * 100.0f;
}

float AmbreloModule::rndValueLeft(float range) const
{
    return rndValue(sides[0], range);
}

float AmbreloModule::rndValueRight(float range) const
{
    return rndValue(sides[1], range);
}

void AmbreloModule::fillValueGroups(Side& s)
{
    // Nothing changes between the slots of a group, so each group is one value.
    s.allPassValue = rndValue(s, allPassRange);
    s.tapValue = rndValue(s, tapRange);
}

// With both Rnd values at 0.5 and a rate of 44100, the first tap is ceil(50.0376 x 441) = 22067
// samples, which the ring mask turns into 5683.
void AmbreloModule::deriveTapDelays(Side& s)
{
    for (int32_t k = 0; k < tapCount; ++k)
    {
        const double d = std::ceil((double(s.tapValue) + tapOffsets[k]) * rate * 0.01);
        // Only the delay modulo the ring matters; keep the int in range for any rate.
        s.tapDelays[k] = d > 0.0 ? int32_t(std::fmod(d, double(1 << 30))) : 0;
    }
}

void AmbreloModule::setSampleRate(double r)
{
    // The all-pass delays are sample counts computed without the rate, so only the tap delays are
    // derived again.
    rate = r;
    for (Side& s : sides)
        deriveTapDelays(s);
}

void AmbreloModule::setSize(float x)
{
    const float scale[2] = {x + leftScaleOffset, x + rightScaleOffset};
    for (int side = 0; side < 2; ++side)
    {
        Side& s = sides[side];
        for (int32_t k = 0; k < allPassCount; ++k)
        {
            // With a term of 8.5 and both Rnd values at 0.5, the fourth delay is 10130 on the left
            // and 10131 on the right. NaN, negative and huge products become 0 before the
            // conversion, which is undefined for values an int cannot hold.
            const double d = double((s.allPassValue + allPassBase[k]) * scale[side]) * 4.3;
            s.allPasses[size_t(k)].setDelay(d > 0.0 && d < 2.0e9 ? int32_t(d) : 0);
        }
    }
    // The rings were filled under the old delays; reading them at new distances would jump to an
    // unrelated place in the old signal.
    clear();
}

void AmbreloModule::setColor(float color)
{
    tone.setColor(color, float(rate));
}

void AmbreloModule::setFilter(float colorTerm, float resonance, float r)
{
    tone.setFilter(colorTerm, resonance, r);
}

void AmbreloModule::clear()
{
    for (Side& s : sides)
    {
        for (DoubleAllPass& a : s.allPasses)
            a.clearBuffers();
        std::fill(s.tapRing.begin(), s.tapRing.end(), 0.0);
        s.chainValue = 0.0;
    }
}

void AmbreloModule::process(float* left, float* right, const float* send, int32_t sendVaries,
                            const float* dryWet, int32_t dryWetVaries, float color, float size,
                            float leftRnd1, float leftRnd2, float rightRnd1, float rightRnd2,
                            bool on, int32_t count)
{
    for (int32_t done = 0; done < count; done += modules::maxModuleBlock)
    {
        // A constant input has varies 0, so its pointer stays on element 0 while the audio
        // pointers advance.
        const int32_t n = std::min(count - done, modules::maxModuleBlock);
        processChunk(left + done, right + done, send + done * sendVaries, sendVaries,
                     dryWet + done * dryWetVaries, dryWetVaries, color, size, leftRnd1, leftRnd2,
                     rightRnd1, rightRnd2, on, n);
    }
}

void AmbreloModule::processSide(Side& s, float* x, const float* send, int32_t sendVaries,
                                int32_t count)
{
    // The last element, chain[count - 1], is read below, so an empty chunk must leave here.
    if (count < 1)
        return;
    double chain[modules::maxModuleBlock];
    // Color exactly 0.5: the filter is skipped and its state stays where it is.
    const bool flat = tone.isFlat();
    for (int32_t k = 0; k < count; ++k)
    {
        const float in = flat ? x[k] : tone.process(s.tone, x[k]);
        chain[k] = double(in) * double(modules::paramAt(send, sendVaries, k));
    }
    for (DoubleAllPass& a : s.allPasses)
        a.processBlock(chain, count);
    s.chainValue = chain[count - 1];

    double* const ring = s.tapRing.data();
    for (int32_t k = 0; k < count; ++k)
    {
        const int32_t at = (tapIndex + k) & tapRingMask;
        // Written before the taps are read, so a tap delay that is a multiple of the ring size
        // returns the current sample.
        ring[at] = chain[k];
        double sum = 0.0;
        for (int32_t t = 0; t < tapCount; ++t)
            sum += ring[(at - s.tapDelays[t]) & tapRingMask];
        // The overall gain is 0.3 on the sum: eight taps of 1.0 give 2.4.
        x[k] = modules::flushDenormal(float(0.075 * sum) * 4.0f);
    }
}

void AmbreloModule::processChunk(float* left, float* right, const float* send, int32_t sendVaries,
                                 const float* dryWet, int32_t dryWetVaries, float color, float size,
                                 float leftRnd1, float leftRnd2, float rightRnd1, float rightRnd2,
                                 bool on, int32_t count)
{
    // Parameter changes are not applied while idle; the comparisons below catch them in the first
    // block that runs.
    if (fade.idle(on))
        return;
    fade.start(on);
    const bool fading = fade.active(on);
    // The sides overwrite their input, and both the mix and the fade need the dry signal
    // afterwards.
    std::copy(left, left + count, dryLeft);
    std::copy(right, right + count, dryRight);

    if (!(color == lastColor))
    {
        setColor(color);
        lastColor = color;
    }
    // Size comes before the Rnd values because their branch reuses lastSizeTerm, which must
    // already hold this block's term.
    const float term = size * blockTermScale;
    if (!(term == lastSizeTerm))
    {
        setSize(term);
        lastSizeTerm = term;
    }
    const float rnd[2][2] = {{leftRnd1, leftRnd2}, {rightRnd1, rightRnd2}};
    for (int side = 0; side < 2; ++side)
    {
        Side& s = sides[side];
        if (!(rnd[side][0] == s.rnd1) || !(rnd[side][1] == s.rnd2))
        {
            s.rnd1 = rnd[side][0];
            s.rnd2 = rnd[side][1];
            // The tap delays keep their values until the next rate change.
            fillValueGroups(s);
            // Recomputes and clears both sides, so a new Rnd value on one side also cuts the tail
            // of the other.
            setSize(lastSizeTerm);
        }
    }

    processSide(sides[0], left, send, sendVaries, count);
    processSide(sides[1], right, send, sendVaries, count);
    tapIndex = (tapIndex + count) & tapRingMask;

    modules::mixTwoSegment(left, right, dryLeft, dryRight, dryWet, dryWetVaries, count);
    if (fading)
    {
        fade.crossfade(left, right, dryLeft, dryRight, count, on);
        // Once the fade-out has reached zero the memory is emptied, so switching on again does not
        // replay the old tail.
        if (!on && fade.value() == 0.0f)
            clear();
    }
}
