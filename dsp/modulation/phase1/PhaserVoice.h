#pragma once

#include "dsp/framework/iir/Sections.h"
#include "dsp/modulation/phase1/Phase90Simd.h"

#include <vector>

namespace mfx::pi::phase1
{

// Four samples of a rotating phasor at a time: the cosines and sines of the next four samples,
// with the rotations of one and of four samples.
struct alignas(16) QuadOsc
{
    float cosV[4] = {1, 1, 1, 1};
    float sinV[4] = {0, 0, 0, 0};
    float c1 = 1, s1 = 0; // one sample
    float c4 = 1, s4 = 0; // four samples

    void setStep(double w);
    // Lane l at angle + l w.
    void setPhase(double angle);
    // nbrSpl cosines and sines; the vectors then renormalised.
    void generate(float cosOut[], float sinOut[], int nbrSpl);
};

// One voice of the Phaser HT: an optional chain of all-pass cells (the all-pass delay), the
// quadrature pair in use and a rotating LFO phasor that shifts the pair's outputs down and up by
// the LFO frequency, a feedback path with a phase rotation (the colour) and a soft clipper, an
// optional band-pass on both outputs and a soft clipper on each.
//
// The pair cannot hold quadrature near 0 Hz, so whatever the feedback brings down there (the
// saturator's intermodulation, each pass shifted by the LFO) would circle in the loop; and the
// output clippers' lopsided curve turns the outputs' moving envelope into DC and a slow wander.
// High-passes of a few hertz in the feedback and, of second order, after each clipper keep both
// out of the output.
class alignas(16) PhaserVoice
{
public:
    PhaserVoice();

    // The shared oscillator buffer: 4 segments of `stride` samples.
    void reset(double sampleFreq, float* oscBuf, int stride);

    void setSpeed(float hz, bool up, bool hold, float offsetTurns);
    void setDepth(int index); // 0 .. 3: 4, 8, 16 or 32 coefficients
    void setFeedback(float level, float colourTurns);
    void setBandPass(float hz, float q);
    void setPhaseSet(float turns);
    void setAllPassDelay(float seconds, float coef);

    // Oscillators at phase 0, every memory 0; the LFO accumulator keeps its value.
    void clearBuffers();
    // nbrSpl samples of src into the shifted-down (out1) and shifted-up (out2) copies.
    void process(float out1[], float out2[], const float src[], int nbrSpl);

    double getAccumulator() const { return accumulator; }
    int getNbrApCells() const { return int(apCells.size()); }
    bool isBandPassOn() const { return bpOn; }

private:
    struct ApCell
    {
        float coef = 0;
        float mem = 0;
    };

    template <class Pair>
    void run(Pair& pair, float out1[], float out2[], const float src[], int nbrSpl);
    void updateAllPassDelay();
    void updateBandPass();
    void updateOffsetSet();

    Phase90Simd<4> pair4;
    Phase90Simd<8> pair8;
    Phase90Simd<16> pair16;
    Phase90Simd<32> pair32;
    QuadOsc lfoOsc;
    QuadOsc colourOsc;
    float sampleFreq = 44100;
    float invSampleFreq = 1.0f / 44100;
    int depth = 0;

    // LFO, in radians.
    float speed = 2;
    bool hold = false;
    bool up = false;
    double step = 0;
    double accumulator = 0;
    double offset = 0;
    double phaseSet = 0;
    double offsetSet = 0;
    double offsetSetPrev = 0;
    double holdPhase = 0;
    double rotation = 0;

    // Feedback.
    float fdbkLevel = 0;
    float fdbkLevelPrev = 0;
    float colour = 0; // turns
    float colourPrev = 0;
    float colourCos = 1;
    float colourSin = 0;
    float fdbkState = 0;

    // All-pass delay.
    float apDelay = 0;
    float apCoef = -0.5f;
    std::vector<ApCell> apCells;
    float apPrevIn = 0;

    // Band-pass.
    float bpFreq = 640;
    float bpQ = 0.1f;
    bool bpOn = false;
    dsp::iir::BiquadDf1 bp[2];

    dsp::iir::OnePoleHpf fdbkDcBlock;
    dsp::iir::DcBlocker2 outDcBlock[2];

    bool stepChanged = true;
    bool phaseChanged = true;
    bool phaseReset = true;
    bool bpChanged = true;
    bool apChanged = true;

    float* lfoCos = nullptr;
    float* lfoSin = nullptr;
    float* colCos = nullptr;
    float* colSin = nullptr;
};

} // namespace mfx::pi::phase1
