// Signal processing of the spectral freeze: framing, slot capture, resynthesis and the dry path.
// The effect class feeds it the values of its parameters; everything here runs without them.
#pragma once

#include "dsp/freeze/sfreeze/BufAlign.h"
#include "dsp/freeze/sfreeze/DryGainRamp.h"
#include "dsp/freeze/sfreeze/SpectralFreezeFft.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mfx
{
namespace pi
{
namespace sfreeze
{

// Collects input samples and announces complete frames.
struct FrameInputRing
{
    BufAlign samples;
    int32_t size = 0;
    int32_t mask = 0;
    int32_t writePos = 0;
    int32_t frameLength = 4096;
    int32_t hop = 1024;
    int32_t counter = 0;
    int32_t initialCounter = 0;
    int32_t frameStart = 0;
};

// Accumulates synthesised frames and hands out finished samples.
struct OverlapAddRing
{
    BufAlign samples;
    int32_t size = 0;
    int32_t mask = 0;
    int32_t readPos = 0;
    int32_t frameLength = 4096;
    int32_t hop = 1024;
    int32_t counter = 0;
    int32_t initialCounter = 0;
};

struct FreezeSlot
{
    enum State : int32_t
    {
        State_IDLE = 0,
        State_CAPTURE = 1,   // waiting for the reference frame
        State_REFERENCE = 2, // reference phasors held, waiting for the next frame
        State_FROZEN = 3
    };

    int32_t state = State_IDLE;
    // Reference phasors (cos at k, sin at N + k) while State_REFERENCE; magnitude at k and
    // frequency in cycles per hop at N + k while State_FROZEN.
    BufAlign data;
    int32_t frameCount = 0;
    float gain = 1.0f;
};

// One frozen slot's share of a resynthesis: its magnitudes and frequencies, its frame count as
// a float and its gain with the output scale.
struct FreezeSlotTerm
{
    const float* mag;
    const float* freq;
    float frames;
    float gain;
};

struct SpectralFreezeChannel
{
    FrameInputRing input;
    OverlapAddRing output;
    std::array<FreezeSlot, 4> slots;
    DryGainRamp dry;
};

class SpectralFreezeCore
{
public:
    static constexpr int nbrSlots = 4;
    static constexpr int nbrChannels = 2;
    static constexpr int log2FrameLen = 12;
    static constexpr int frameLen = 1 << log2FrameLen;
    static constexpr int nbrBins = frameLen / 2;
    static constexpr int log2Hop = 10;
    static constexpr int hopLen = 1 << log2Hop;
    static constexpr int overlap = frameLen / hopLen;
    static constexpr int nbrBands = 32;

    SpectralFreezeCore();
    SpectralFreezeCore(const SpectralFreezeCore&) = delete;
    SpectralFreezeCore& operator=(const SpectralFreezeCore&) = delete;

    // Sizes every buffer; afterwards process allocates nothing.
    void reset(double sampleRate, int maxBlock);
    // Silences the rings and settles the dry ramps; slots keep their content.
    void clearBuffers();

    // Slot s of both channels: off makes it idle, on requests a capture when it is idle.
    void setSlot(int s, bool trigger, float gain, float gainNorm);
    void setCombAndLevel(float combNumber, float levelTarget, float combMix, bool autoLevel);
    void setCrystalise(float amount, int radius, float norm);

    // nbrSrc >= 1; source and destination buffers distinct. Non-finite input samples count as
    // silence.
    void process(float* const* dst, const float* const* src, int nbrDst, int nbrSrc, int n);

    bool getSpectrumBands(float out[nbrBands], bool& frozen) const;
    bool isFirstSlotActive() const;
    bool getFrozenSlots(bool out[nbrSlots]) const;
    float* getSpectrumBuffer() { return spectrum.data(); }
    bool copyFreezeState(const SpectralFreezeCore& other, int slot);

    int getNbrUsedBins() const { return nUsed; }
    int getVecEnd() const { return vecEnd; }
    float getInputPeak() const { return inputPeak; }
    const SpectralFreezeChannel& getChannel(int c) const { return channels[c]; }
    const float* getDisplay() const { return display.data(); }
    // The level compensation applied to the resynthesis when the automatic level is off.
    float computeLevelComp() const;
    // Spacing count of the spectral comb, 0 when it is off.
    int computeCombCount() const;

    // Frame steps, public for the tests that pin them down.
    void applyWindow(float* buf) const;
    void captureSlotPhase(FreezeSlot& slot);
    void analyseSlot(FreezeSlot& slot);
    void addSlotSpectrum(FreezeSlot& slot, float g);
    void computePeakWidths();
    void crystalise();
    void synthesiseFrozen(SpectralFreezeChannel& chn, int chnIndex, float levelComp);
    // The bin loops run eight bins at a time where the processor allows it (the default), else
    // four at a time; both give the same bits.
    void setWideBins(bool on);
    bool hasWideBins() const { return avx; }
    float* getSpectrum() { return spectrum.data(); }
    const int32_t* getPeakWidths() const { return peakWidth.data(); }

private:
    using SlotTerm = FreezeSlotTerm;

    void addSlotTerms(const SlotTerm* terms, int nbrTerms, float* sum);
    void crystalise(float* sum);
    // The frame analysis of a frame already windowed.
    void analyseFrame(SpectralFreezeChannel& chn);
    void processChannel(SpectralFreezeChannel& chn, int chnIndex, float* dst, const float* src,
                        int n, float levelComp);

    float rate = 44100.0f;
    float invRate = 1.0f / 44100.0f;
    int32_t nUsed = nbrBins;
    int32_t vecEnd = 1;
    std::array<SpectralFreezeChannel, nbrChannels> channels;
    SpectralFreezeFft fft;
    int32_t winLength = frameLen;
    float winC = 0.0f;
    float winD0 = 0.0f;
    BufAlign window;
    BufAlign frame;
    BufAlign spectrum;
    std::vector<int32_t> peakWidth;
    float combNumber = 0.0f;
    float levelTarget = 0.0f;
    float combMix = 0.0f;
    float crystalNorm = 0.0f;
    bool autoLevel = false;
    float inputPeak = 0.0f;
    float peakDecay = 0.001f;
    std::array<float, nbrSlots> slotGainNorm{{1.0f, 1.0f, 1.0f, 1.0f}};
    BufAlign display;
    float crystalAmount = 0.0f;
    int32_t crystalRadius = 1;
    // One hop of sanitised input, shared by the channels in turn.
    BufAlign cleanInput;
    // The bin loops run eight bins at a time where the processor allows it.
    bool avx = false;
};

// f(x) = 1 - max(0, 1 - (x^4 + x))^4: the dry gain along the ramp.
float computeXfadeGain(float x);

} // namespace sfreeze
} // namespace pi
} // namespace mfx
