#pragma once

#include "dsp/framework/iir/EnvFollowerAR.h"
#include "dsp/shaping/nzbl/NoiseBleachSplitter.h"

namespace mfx::pi::nzbl
{

// The settings of the side block that the gates of one block read (see NoiseBleach).
struct NoiseBleachSettings
{
    static constexpr int nbrBands = NoiseBleachSplitter::nbrBands;
    static constexpr int noBand = -1;

    int linkSource[nbrBands]; // a band, or noBand
    float linkMorph[nbrBands];
    bool bypass[nbrBands];
    bool solo[nbrBands];
    bool invert;
    float amount; // target, 0 .. 1
    bool noiseOut;
    int listen; // a band, or noBand

    // Amount 1, no link, bypass, solo, inversion, removed-noise output or listening.
    static NoiseBleachSettings neutral();
};

// One band: its threshold, the follower of its mean square and its signal for one piece.
struct NoiseBleachBand
{
    float threshold = 0; // band level x global level
    dsp::iir::EnvFollowerAR follower;
    alignas(16) float buf[64];
};

// One channel of the noise bleach: the band split, the eight bands and the fades of solo, of
// the removed-noise output and of the amount.
class NoiseBleachChannel
{
public:
    static constexpr int nbrBands = NoiseBleachSplitter::nbrBands;
    // Longest piece: the band buffers and the scratch copies hold this many samples.
    static constexpr int maxPiece = 64;
    static constexpr float rangeFactor = 20;
    // Damping terms of the crossovers: X has damping0 + damping1, Y damping0.
    static constexpr float damping0 = 0.5f;
    static constexpr float damping1 = 1.0f;
    // Per sample, the solo, noise-output and amount fades move by this much.
    static constexpr float fadeStep = 0.001f;

    // What the gates hand back to the side block.
    struct Meters
    {
        float finalGain[nbrBands]; // after amount and links; 0 when soloed out
        float gateGain[nbrBands];  // before amount and links; 0 when soloed out
    };

    // Returns the latency of the band split at 700 Hz when wanted, else 0.
    double reset(float rate, bool wantLatency);
    void setThreshold(int band, float t) { bands[band].threshold = t; }
    // Splits n samples (at most maxPiece) into the bands and advances their followers by them:
    // eOld and eNew are the mean-square envelopes before and after.
    void analyse(const float src[], int n, float eOld[nbrBands], float eNew[nbrBands]);
    // The gates of one piece from the envelopes (averaged over the channels): dst receives the
    // gated sum; noise (when not null and the settings ask for it) the removed part; listen
    // (when not null) the raw signal of the listened band; passed (when not null) the sum of the
    // bands before the gates, the input through the split's all-pass phase alone; meters the
    // gains of the piece.
    void processGates(float dst[], float noise[], float listen[], float passed[], int n,
                      const NoiseBleachSettings& s, const float eOld[nbrBands],
                      const float eNew[nbrBands], Meters& meters);
    void clearBuffers();

    // The gate gain, (1 - depth)^4, at a mean-square level e.
    static float gateGainAt(float e, float threshold);

    const NoiseBleachBand& getBand(int k) const { return bands[k]; }
    float getAmount() const { return amount; }
    float getSoloFade(int k) const { return soloFade[k]; }

    NoiseBleachSplitter splitter;

private:
    float sampleFreq = 44100;
    float invSampleFreq = 1.0f / 44100;
    NoiseBleachBand bands[nbrBands];
    float soloFade[nbrBands] = {1, 1, 1, 1, 1, 1, 1, 1};
    float noiseFade = 1;
    float amount = 0; // the smoothed amount
    // Ungated copies of the bands for the removed-noise output.
    alignas(16) float kept[nbrBands][maxPiece];
};

} // namespace mfx::pi::nzbl
