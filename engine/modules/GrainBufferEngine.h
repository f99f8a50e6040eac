#pragma once

#include <cstdint>

// The pitched grain loop of the FLUX modes: the last 65536 input samples per channel, from which
// a grain of the wanted period is cut (on a trigger, or by blending fresh input into the current
// grain), played in a loop transposed to the current frequency with a speed per channel. Two
// grain slots alternate, the new one fading in while the old one fades out.
//
// The aligned variant (ring/amp modulation, Tandrel) starts a triggered grain at a rising zero
// crossing near the cut; the normalised variant (Flux) cuts where it is asked to and scales the
// output by the grain's peak. 1.5 MiB: allocate it on the heap, once, with its owner.
class GrainBufferEngine
{
public:
    enum class Variant : uint8_t
    {
        aligned,
        normalised
    };

    static constexpr int32_t historyLen = 65536;
    static constexpr int32_t historyMask = historyLen - 1;
    static constexpr int32_t maxGrainLen = 65536;
    static constexpr int32_t minGrainLen = 32;
    static constexpr int32_t maxBlock = 64;
    // Below this peak a grain is silence and is played as it is.
    static constexpr float silentPeak = 1e-7f;

    explicit GrainBufferEngine(Variant v);
    GrainBufferEngine(const GrainBufferEngine&) = delete;
    GrainBufferEngine& operator=(const GrainBufferEngine&) = delete;

    // Forgets both grains and the crossfade; the grain and history contents stay.
    void reset(double rate, double invRate);
    // Appends n samples of each channel to the history; a non-finite sample is written as 0,
    // so that no grain can loop it.
    void writeInput(const float* left, const float* right, int32_t n);
    // f in Hz, trigger offset o in 0..n-1 samples back from the block's end, amount a: 1 or more
    // cuts a new grain into the other slot, below 1 blends that much fresh input into the
    // current grain.
    void capture(double f, int32_t o, float a);
    // Plays the grains into left and right (overwritten), n <= 64. fadeStep moves the slot
    // crossfade per sample; normAmount is read by the normalised variant only.
    void render(float* left, float* right, int32_t n, double f, double factorL, double factorR,
                float fadeStep, float normAmount = 0.0f);

    bool isValid(int32_t slot) const { return valid[slot]; }
    int32_t getLen(int32_t slot) const { return len[slot]; }
    double getHalfFreq(int32_t slot) const { return halfFreq[slot]; }
    float getPeak(int32_t slot) const { return peak[slot]; }
    int32_t getCur() const { return cur; }
    float getFade() const { return fade; }
    int32_t getWritePos() const { return writePos; }
    float getNormAmount() const { return normAmount; }
    const float* getGrain(int32_t slot, int32_t channel) const { return grain[slot][channel]; }
    const float* getHistory(int32_t channel) const { return channel == 0 ? inL : inR; }

private:
    void playSlot(float* left, float* right, int32_t n, int32_t slot, double hb, double kL,
                  double kR);
    int32_t alignStart(int32_t st) const;

    float grain[2][2][maxGrainLen];
    bool valid[2] = {false, false};
    int32_t len[2] = {0, 0};
    double halfFreq[2] = {0.0, 0.0};
    double grainRate[2] = {0.0, 0.0};
    double phase[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    float peak[2] = {0.0f, 0.0f};
    float normAmount = 1.0f;
    int32_t cur = 0;
    float fade = 0.0f;
    float inL[historyLen];
    float inR[historyLen];
    int32_t writePos = 0;
    float tmp[4][maxBlock];
    double rate = 44100.0;
    double invRate = 1.0 / 44100.0;
    Variant variant;
};
