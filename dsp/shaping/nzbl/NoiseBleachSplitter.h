#pragma once

namespace mfx::pi::nzbl
{

// Splits one channel into eight bands with a three-level tree of seven crossovers at
// 125 x 2^i Hz (i = 0 .. 6). Crossover i has two all-pass branches: X_i, second order with
// damping c + d, and Y_i, second order with damping c followed by a first-order all-pass; its
// low output is X_i + Y_i and its high output X_i - Y_i (both twice their usual size). Each
// branch of the tree also passes the X all-passes of the crossovers it does not go through, so
// every band carries the same phase and the eight bands sum to an all-pass version of the input.
//
//   level 1   1000 Hz (i = 3); low side through X 2k, 4k, 8k; high side through X 125, 250, 500
//   level 2   250 Hz (i = 1) on the low side, 4000 Hz (i = 5) on the high side
//             250 low through X 500, 250 high through X 125, 4k low through X 8k, 4k high X 2k
//   level 3   125, 500, 2000 and 8000 Hz (i = 0, 2, 4, 6): bands 0 and 1, 2 and 3, 4 and 5, 6, 7
//
// Each level runs its sections as the four lanes of one vector.
class NoiseBleachSplitter
{
public:
    static constexpr int nbrBands = 8;
    static constexpr int nbrSplits = nbrBands - 1;
    // Three levels of doubled outputs.
    static constexpr float inputGain = 0.125f;

    static float splitFreq(int i) { return 125.0f * float(1 << i); }

    // Designs the seven crossovers for the rate with the branch dampings c + d (X) and c (Y).
    // Returns the total group delay in samples of the seven X all-passes at delayFreq (never
    // below 0), or 0 when delayFreq is negative.
    double design(double delayFreq, double rate, float c, float d);

    // n samples of src into the eight band buffers.
    void process(float* const bands[nbrBands], const float src[], int n);
    void clearBuffers();

    // Coefficients of crossover i: the X section (a2, a1), the second-order Y section (a2, a1)
    // and the first-order coefficient of Y.
    struct Crossover
    {
        float xr = 0, xt = 0, yr = 0, yt = 0, g = 0;
    };
    const Crossover& getCrossover(int i) const { return xover[i]; }

private:
    // Four second-order all-passes (r + t z^-1 + z^-2) / (1 + t z^-1 + r z^-2) in transposed
    // direct form II, one per lane.
    struct Ap2x4
    {
        alignas(16) float r[4] = {0, 0, 0, 0};
        alignas(16) float t[4] = {0, 0, 0, 0};
        alignas(16) float s1[4] = {0, 0, 0, 0};
        alignas(16) float s2[4] = {0, 0, 0, 0};

        void set(int lane, const Crossover& x, bool yBranch);
        void clear();
    };
    // Four first-order all-passes (g + z^-1) / (1 + g z^-1).
    struct Ap1x4
    {
        alignas(16) float g[4] = {0, 0, 0, 0};
        alignas(16) float s[4] = {0, 0, 0, 0};

        void clear();
    };

    Crossover xover[nbrSplits];
    // Level 1, lanes X3, Y3, X3, Y3; then the first-order part of Y3 in every lane.
    Ap2x4 l1;
    Ap1x4 l1y;
    // Compensation after level 1, three stages in series, lanes low, high, low, high.
    Ap2x4 c1[3];
    // Level 2, lanes X1, Y1 (low side), X5, Y5 (high side); then the first-order parts of Y1,
    // Y1, Y5, Y5.
    Ap2x4 l2;
    Ap1x4 l2y;
    // Compensation after level 2, lanes 250 low, 250 high, 4k low, 4k high.
    Ap2x4 c2;
    // Level 3: X of 125, 500, 2k, 8k; Y of the same.
    Ap2x4 l3x, l3y;
    Ap1x4 l3g;
};

} // namespace mfx::pi::nzbl
