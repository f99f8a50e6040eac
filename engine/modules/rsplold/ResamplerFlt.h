#pragma once

#include "dsp/framework/iir/Downsampler2Flt.h"

#include <cstdint>
#include <vector>

namespace rsplold
{

class InterpPack;
class MipMapFlt;

// A reading position of the reader: 32.32 fixed point with the signed sample index in the high
// word; pitchNotNegative marks a voice that reads at twice the output rate, flag2 a looped
// sample. setPitch computes the step for the voice's level and rate.
using ResamplerVoice = mfx::dsp::rsplold::ResamplerReadPos;

// Plays a complete MipMapFlt at a pitch in 16.16 octaves. A pitch of 0 or above reads the level
// of its octave at twice the output rate and decimates; a pitch below 0 reads level 0 directly.
// A change of level or of rate is hidden by a 64-sample crossfade between the old and the new
// position. Bind a sample and an interpolator before the first interpolateBlock.
class ResamplerFlt
{
public:
    static constexpr int32_t fadeLen = 64;
    static constexpr int32_t bufLen = 128; // largest chunk rendered at 2x in one go

    ResamplerFlt();
    virtual ~ResamplerFlt() = default;
    ResamplerFlt(const ResamplerFlt&) = delete;
    ResamplerFlt& operator=(const ResamplerFlt&) = delete;

    void setSample(const MipMapFlt& s);
    void setInterp(const InterpPack& p) { interp = &p; }
    // Cancels a running crossfade and clears the decimator.
    void clearBuffers();
    // Back to the start of the sample (both voices while fading).
    void resetPosition();
    void setPitch(int32_t p);
    // n >= 1 output samples at the current pitch.
    void interpolateBlock(float* dst, int32_t n);

    int32_t getPitch() const { return pitch; }
    bool isFading() const { return fading; }
    bool isFadeNeeded() const { return fadeNeeded; }
    int32_t getFadePos() const { return fadePos; }
    const ResamplerVoice& getVoice(int32_t v) const { return v == 0 ? voice0 : voice1; }

private:
    int32_t levelOf(int32_t p) const;
    void updateLevel();
    void beginFade();
    // Reads n samples of a voice through the 24-tap (direct) or the 12-tap table.
    void readDirect(ResamplerVoice& v, float* dst, int32_t n);
    void readOversampled(ResamplerVoice& v, float* dst, int32_t n);
    void addDirect(ResamplerVoice& v, float* buf, int32_t m, float gain, float gainStep);
    void addOversampled(ResamplerVoice& v, float* buf, int32_t m, float gain, float gainStep);
    void fadeChunk(float* dst, int32_t m);

    std::vector<float> buf;
    const MipMapFlt* sample = nullptr;
    const InterpPack* interp = nullptr;
    mfx::dsp::rsplold::Downsampler2Flt dwn;
    ResamplerVoice voice0;
    ResamplerVoice voice1;
    int32_t pitch = 0;
    int32_t fadePos = 0;
    bool fading = false;
    bool fadeNeeded = false;
};

} // namespace rsplold
