#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// The dry signal of an adapter's Dry/Wet mix, delayed by as much as its effect delays its
// output, so that the two meet in time: whole samples from a ring, the fraction by a first-order
// all-pass (Thiran), whose magnitude is flat and whose delay holds to within a fifth of a sample
// up to 15 kHz at 44.1 kHz. A delay of 0 passes the input as it is; a non-finite sample comes
// out as silence.
class FxDryDelay
{
public:
    static constexpr int32_t capacity = 1024; // samples, a power of two
    static constexpr double maxDelay = capacity - 2;

    // Delays below a twentieth of a sample count as none; longer ones than the ring holds are
    // cut to it.
    void setDelay(double samples)
    {
        if (samples == delay)
            return;
        delay = samples;
        if (!(samples >= 0.05))
        {
            whole = 0;
            active = false;
            return;
        }
        const double d = std::fmin(samples, maxDelay);
        // The fraction within [0.1, 1.1), where the all-pass's pole stays inside |z| < 0.82.
        whole = int32_t(std::floor(d - 0.1));
        if (whole < 0)
            whole = 0;
        const double frac = d - double(whole);
        coef = float((1 - frac) / (1 + frac));
        active = true;
    }
    double getDelay() const { return active ? delay : 0.0; }
    bool isActive() const { return active; }

    // count samples of each input in, as many delayed out (count at most capacity - whole).
    void process(const float* inL, const float* inR, float* outL, float* outR, int32_t count)
    {
        channel(0, inL, outL, count);
        channel(1, inR, outR, count);
        writePos = (writePos + count) & mask;
    }

    void clear()
    {
        ring[0].fill(0.0f);
        ring[1].fill(0.0f);
        apIn[0] = apIn[1] = apOut[0] = apOut[1] = 0.0f;
    }

private:
    static constexpr int32_t mask = capacity - 1;

    void channel(int c, const float* in, float* out, int32_t count)
    {
        std::array<float, capacity>& r = ring[size_t(c)];
        int32_t w = writePos;
        float x1 = apIn[c], y1 = apOut[c];
        for (int32_t i = 0; i < count; ++i)
        {
            // Non-finite input is heard as silence: the all-pass would hold it for good.
            r[size_t(w)] = std::isfinite(in[i]) ? in[i] : 0.0f;
            const float x = r[size_t((w - whole) & mask)];
            const float y = coef * (x - y1) + x1;
            x1 = x;
            y1 = y;
            out[i] = y;
            w = (w + 1) & mask;
        }
        apIn[c] = x1;
        apOut[c] = y1;
    }

    std::array<float, capacity> ring[2] = {};
    int32_t writePos = 0;
    int32_t whole = 0;
    float coef = 0.0f;
    float apIn[2] = {0.0f, 0.0f};
    float apOut[2] = {0.0f, 0.0f};
    double delay = 0.0;
    bool active = false;
};

// The dry side of a Dry/Wet mix whose wet side comes late: the dry signal through an FxDryDelay
// of the wet side's delay, or, for an effect whose output is an all-pass version of its input
// rather than a delay of it, that version as the effect gives it. A block that starts to mix it
// after one that did not glides there from the input as it is; a block that passes the input
// after one that mixed the delayed input glides back, so that neither change jumps. While
// nothing is mixed the delay keeps hearing the input. Blocks of at most maxBlock samples.
class FxDryAlign
{
public:
    static constexpr int32_t maxBlock = 64;

    void setDelay(double samples) { delay.setDelay(samples); }
    double getDelay() const { return delay.getDelay(); }
    // Whether the delayed input differs from the input as it is.
    bool isDelayed() const { return delay.isActive(); }

    // A block that mixes the delayed input: into left() and right().
    void mix(const float* inL, const float* inR, int32_t count)
    {
        delay.process(inL, inR, outL, outR, count);
        startMixing(inL, inR, count);
    }
    // A block that mixes the effect's own dry signal (srcL, srcR) in place of a delay.
    void mixFrom(const float* srcL, const float* srcR, const float* inL, const float* inR,
                 int32_t count)
    {
        std::copy(srcL, srcL + count, outL);
        std::copy(srcR, srcR + count, outR);
        startMixing(inL, inR, count);
    }
    // A block that passes the input (left, right) on: after a mixed block it glides there from
    // the delayed input.
    void pass(float* left, float* right, int32_t count)
    {
        hear(left, right, count);
        fresh = false;
        if (mixing && delay.isActive())
            glide(left, right, outL, outR, left, right, count);
        mixing = false;
    }
    // A block where nothing is mixed and the output is the input as it is already.
    void idle(const float* inL, const float* inR, int32_t count)
    {
        hear(inL, inR, count);
        mixing = false;
        fresh = false;
    }

    // Whether the last block mixed the aligned dry signal.
    bool isMixing() const { return mixing; }
    const float* left() const { return outL; }
    const float* right() const { return outR; }

private:
    void hear(const float* inL, const float* inR, int32_t count)
    {
        if (delay.isActive())
            delay.process(inL, inR, outL, outR, count);
    }
    void startMixing(const float* inL, const float* inR, int32_t count)
    {
        // The first block has no past to glide from: the ring's zeros are its delayed silence.
        if (!mixing && !fresh)
            glide(outL, outR, inL, inR, outL, outR, count);
        mixing = true;
        fresh = false;
    }
    // dst = from + (to - from) t over both channels, t rising linearly to 1 at the block's last
    // sample; dst may be from or to.
    static void glide(float* dstL, float* dstR, const float* fromL, const float* fromR,
                      const float* toL, const float* toR, int32_t count)
    {
        const float step = 1.0f / float(count);
        for (int32_t i = 0; i < count; ++i)
        {
            const float t = float(i + 1) * step;
            dstL[i] = fromL[i] + (toL[i] - fromL[i]) * t;
            dstR[i] = fromR[i] + (toR[i] - fromR[i]) * t;
        }
    }

    FxDryDelay delay;
    float outL[maxBlock] = {};
    float outR[maxBlock] = {};
    bool mixing = false;
    bool fresh = true;
};
