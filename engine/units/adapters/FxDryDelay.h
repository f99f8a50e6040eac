#pragma once

#include <array>
#include <cmath>
#include <cstdint>

// The dry signal of an adapter's Dry/Wet mix, delayed by as much as its effect delays its
// output, so that the two meet in time: whole samples from a ring, the fraction by a first-order
// all-pass (Thiran), whose magnitude is flat and whose delay holds to within a fifth of a sample
// up to 15 kHz at 44.1 kHz. A delay of 0 passes the input as it is.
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
            r[size_t(w)] = in[i];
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
