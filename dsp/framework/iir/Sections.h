#pragma once

// Small first- and second-order sections shared by the effects.
namespace mfx::dsp::iir
{

// Direct form I biquad: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2. Starts as the identity.
struct BiquadDf1
{
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float xHist[2] = {0, 0};
    float yHist[2] = {0, 0};
    int index = 0; // slot of the most recent sample

    void processBlock(float dst[], const float src[], int nbrSpl);
    void clearBuffers();

private:
    float step(float x);
};

// First-order high-pass s / (s + 1) at freq, with a cheap tangent-free design.
struct OnePoleHpf
{
    float b0 = 1, b1 = 0, a1 = 0;
    float x1 = 0, y1 = 0;
    float sampleFreq = 0;
    float invSampleFreq = 0;
    float freq = 0;

    void setSampleFreq(double fs);
    // f > 0; updates the coefficients once a rate is set.
    void setFreq(float f);
    void updateCoefs();
    float processSample(float x)
    {
        const float y = b0 * x + b1 * x1 - a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }
    void processBlock(float dst[], const float src[], int nbrSpl);
    void clearBuffers();
};

// Two first-order high-passes in a row at freq: a DC blocker for a signal whose offset moves
// slowly (a lopsided curve under a level that an LFO sways), which it holds 12 dB per octave
// down below freq instead of 6.
struct DcBlocker2
{
    OnePoleHpf stage[2];

    void setSampleFreq(double fs)
    {
        stage[0].setSampleFreq(fs);
        stage[1].setSampleFreq(fs);
    }
    void setFreq(float f)
    {
        stage[0].setFreq(f);
        stage[1].setFreq(f);
    }
    float processSample(float x) { return stage[1].processSample(stage[0].processSample(x)); }
    void clearBuffers()
    {
        stage[0].clearBuffers();
        stage[1].clearBuffers();
    }
};

// Bilinear high-pass s^2 / (s^2 + 2.828 s + 1) in the plate reverb's state-variable form.
struct HighPass2Damped
{
    float sampleFreq = 44100;
    float freq = 1000;
    float c0 = 0, c1 = 0, c2 = 0;

    void updateCoefs();
};

// Coefficients of a trapezoidal state-variable filter from sines instead of a tangent.
// f is the frequency over the sample rate, k the damping (1/Q).
void svfCoefsFromSine(float& g0, float& g1, float& g2, double f, float k);

} // namespace mfx::dsp::iir
