#pragma once

#include <vector>

namespace mfx::pi::verb2
{

// Catmull-Rom weights for fractional delays in steps of 1/64 sample, shared by every all-pass
// of the process and built once, on first use.
class CubicTable64
{
public:
    static constexpr int nbrRows = 64;

    // Row r holds the weights of x[t - I - 2], x[t - I - 1], x[t - I] and x[t - I + 1] for the
    // delay I + r / 64.
    static const float* row(int r) { return instance().rows[r]; }

private:
    CubicTable64();
    static const CubicTable64& instance();

    float rows[nbrRows][4];
};

// Lattice all-pass around a delay of whole and 1/64 samples, read by 4-point interpolation;
// the delay is fixed or follows a position per sample. Every delay reads only samples written
// before the current one.
class FracAllPass
{
public:
    FracAllPass();

    // The line: the smallest power of two above maxDelay + 62, zeroed.
    void setMaxDelay(int maxDelay);
    // In 1/64 sample.
    void setDelay(int pos64);
    void setCoef(float g) { coef = g; }
    void clearBuffers();

    // In place, at the fixed delay.
    void process(float buf[], int nbrSpl);
    // In place, with the delay of sample k at pos64[k] (1/64 sample); the last one stays.
    void processModulated(float buf[], const int pos64[], int nbrSpl);
    // n samples of the line's input that start `distance` samples behind its write position.
    void readBack(float out[], int distance, int nbrSpl) const;

    int getDelayInt() const { return delayInt; }
    int getDelay64() const { return delayInt * 64 + delayFrac; }
    int getMaxDelay() const { return maxDelay; }
    int getCapacity() const { return int(line.size()); }
    float getCoef() const { return coef; }

private:
    float tap(int intPart, const float* w) const;

    std::vector<float> line;
    int mask = 0;
    int maxDelay = 0;
    int delayInt = 2;
    int delayFrac = 0;
    const float* weights = nullptr;
    int writePos = 0;
    float coef = 0;
};

} // namespace mfx::pi::verb2
