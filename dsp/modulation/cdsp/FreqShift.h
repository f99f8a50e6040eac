#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/SingleObj.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/modulation/phase1/Phase90Simd.h"

#include <vector>

namespace mfx::pi::cdsp
{

// Single-sideband frequency shift of up to two channels: each channel is high-passed, split
// into two signals in quadrature by an 8-coefficient pair and recombined with a cosine and a
// sine carrier that both channels share. A positive shift moves every component up; the
// high-pass at |f| removes what a downward shift would fold through 0 Hz.
class FreqShift
{
public:
    static constexpr int nbrChannels = 2;
    static constexpr int nbrCoefs = 8;

    FreqShift();

    // Buffers for blocks of up to maxBlockLen samples; latency in samples (the pair's group
    // delay at 1 kHz and its 2-sample pipeline). Clears the state.
    void setSampleFreq(double sampleFreq, int maxBlockLen, double& latency);
    void setFreq(float hz);
    // Filter and pair memories 0, carrier back to phase 0 at the current step.
    void clearBuffers();
    // nbrChn is 1 or 2; nbrSpl at most the maximum block length.
    void processBlock(float* const dst[], const float* const src[], int nbrSpl, int nbrChn);

    float getFreq() const { return freq; }

private:
    struct alignas(16) Channel
    {
        dsp::iir::BiquadDf1 hpf;
        phase1::Phase90Simd<nbrCoefs> pair;
    };
    // The carrier of the next four samples and its rotations: one sample (t1, s1) and four
    // (T4, S4), each a three-shear rotation that keeps the amplitude.
    struct alignas(16) Aligned
    {
        Channel chn[nbrChannels];
        float cosV[4] = {1, 0, 0, 0};
        float sinV[4] = {0, 0, 0, 0};
        float t4 = 0;
        float s4 = 0;
        float t1 = 0;
        float s1 = 0;
    };
    using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

    void update();
    void rebuildLanes();
    void restartCarrier();
    void fillCarrier(int nbrSpl);

    double sampleFreq = 44100;
    float invSampleFreq = 1.0f / 44100;
    float freq = 0;
    float step = 0; // radians per sample
    fstb::SingleObj<Aligned> state;
    Buffer bufCos;
    Buffer bufSin;
    Buffer bufHpf;
    Buffer bufA;
    Buffer bufB;
};

} // namespace mfx::pi::cdsp
