#pragma once

#include <vector>

namespace mfx::pi::verb2
{

// A ring of floats with a power-of-two capacity, for the plate reverb's fixed delays: written a
// block at a time, read at a fixed distance behind the write position.
class DelayRing
{
public:
    static constexpr int guard = 63; // room beyond the longest delay for a block

    DelayRing();

    // Sizes the ring for delays up to maxDelay with a block of up to 64 samples: the smallest
    // power of two above maxDelay + 63. Existing samples are kept; new cells are zero.
    void setMaxDelay(int maxDelay);
    // A fixed capacity (a power of two).
    void setCapacity(int capacity);
    void setDelay(int delay) { readDelay = delay; }
    void clearBuffers();

    // Writes n samples, then reads n samples readDelay behind them; out may be in. Any delay
    // from 0 to capacity - n is exact.
    void writeThenRead(float out[], const float in[], int nbrSpl);
    // Copies n samples that start `distance` samples behind the write position.
    void readBack(float out[], int distance, int nbrSpl) const;
    // Writes n samples; returns the new write position.
    int write(const float in[], int nbrSpl);

    int getCapacity() const { return int(data.size()); }
    int getDelay() const { return readDelay; }
    int getWritePos() const { return writePos; }
    int getMaxDelay() const { return maxDelay; }

private:
    std::vector<float> data;
    int mask = 0;
    int writePos = 0;
    int readDelay = 0;
    int maxDelay = 0;
};

} // namespace mfx::pi::verb2
