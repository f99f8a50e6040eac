#pragma once

#include <cstdint>

// Four second-order sections in the four lanes of one vector, wired in series on one signal,
// in parallel on four interleaved signals, or as two stages on each of two interleaved channels.
namespace mfx::dsp::iir
{

class alignas(16) Biquad4Simd
{
public:
    static constexpr int nbrLanes = 4;

    // Neutral in every lane (each passes its input), memories cleared.
    Biquad4Simd();

    // b0, b1, b2, a1, a2 of one lane (a[0] ignored; the sections are normalised), from the next
    // sample on; the memories stay.
    void setLaneCoefs(int lane, const float b[3], const float a[3]);
    void getLaneCoefs(int lane, float b[3], float a[3]) const;
    // Memories of one lane, newest first: x1, x2, y1, y2.
    void getLaneMem(int lane, float mem[4]) const;
    void setLaneMem(int lane, const float mem[4]);
    void clearBuffers();

    // Lanes 0 to 3 in series on one signal; dst may equal src. nbrSpl >= 1.
    void processBlockSerial(float dst[], const float src[], int nbrSpl);
    // Four signals, four floats per frame (lane k = signal k); in place allowed.
    void processBlockParallel(float dst[], const float src[], int nbrFrames);
    // Two channels, two floats per frame: lanes 0 and 1 the first stage of channels 0 and 1,
    // lanes 2 and 3 the second stage; in place allowed.
    void processBlock2x2(float dst[], const float src[], int nbrFrames);
    // The same wiring without filling or draining the pipeline: output frame k is the second
    // stage on the first stage's output of input frame k - 1 (one frame of delay, carried over
    // between calls).
    void processBlock2x2Pipelined(float dst[], const float src[], int nbrFrames);

private:
    struct Vec
    {
        float v[nbrLanes];
    };

    // One sample on every lane: the new input and output go into the older slot, which then
    // becomes the newest.
    void vectorStep(const float in[nbrLanes], float out[nbrLanes]);
    // One sample on one lane only: the newest slot moves to the older one and takes the new
    // values, the index stays.
    float laneStep(int lane, float x);
    float newestOut(int lane) const { return yMem[index].v[lane]; }

    Vec b0, b1, b2, a0, a1, a2;
    Vec xMem[2];
    Vec yMem[2];
    int32_t index = 0; // slot of x[n-1] and y[n-1]
};

} // namespace mfx::dsp::iir
