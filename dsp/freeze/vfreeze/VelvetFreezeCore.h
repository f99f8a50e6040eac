// Signal processing of the velvet freeze: the input rings, the grain capture, the velvet-noise
// grain players with their level followers, and the dry path. The effect class feeds it the
// values of its parameters.
#pragma once

#include "dsp/freeze/sfreeze/BufAlign.h"
#include "dsp/freeze/sfreeze/DryGainRamp.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mfx
{
namespace pi
{
namespace vfreeze
{

// Plays one grain as a cloud of copies started at random instants with random signs.
struct VelvetGrainRing
{
    sfreeze::BufAlign ring;
    int32_t ringSize = 0;
    int32_t ringMask = -1;
    int32_t readPos = 0;
    sfreeze::BufAlign grain;
    float density = 30.0f;
    uint32_t counter = 0;
    uint32_t threshold = 0;

    // Installs a new grain; the ring keeps what it still has to play.
    void velvetGrainSet(const float* g, int length);
    // Writes the next n samples of the cloud.
    void velvetRenderBlock(float* dst, int n);
    // Grows the ring (never shrinks it) to hold copies of a grain of that length.
    void velvetRingGrow(int length);
    void updateThreshold();

    // Smallest power of two above length + 62.
    static int32_t computeRingSize(int length);
};

struct VelvetSlot
{
    enum State : int32_t
    {
        State_IDLE = 0,
        State_CAPTURE = 1,
        State_PLAYING = 2
    };

    int32_t state = State_IDLE;
    float targetRms = 0.0f;
    VelvetGrainRing grains;
    float meanSquare = 0.0f;
    float attackCoef = 0.022421021f;
    float releaseCoef = 0.00022673162f;
    float gain = 1.0f;
    float lastGain = 0.0f;
};

struct VelvetFreezeChannel
{
    std::array<VelvetSlot, 4> slots;
    sfreeze::DryGainRamp dry;
};

class VelvetFreezeCore
{
public:
    static constexpr int nbrSlots = 4;
    static constexpr int nbrChannels = 2;
    static constexpr int chunkLen = 64;

    enum DryMode : int32_t
    {
        DryMode_MIX = 0,
        DryMode_CUT = 1,
        DryMode_MUTE = 2
    };

    VelvetFreezeCore();
    VelvetFreezeCore(const VelvetFreezeCore&) = delete;
    VelvetFreezeCore& operator=(const VelvetFreezeCore&) = delete;

    // Sizes and reserves every buffer that a capture or a block needs.
    void reset(double sampleRate, int maxBlock);
    void clearBuffers();

    void setSlot(int s, bool trigger, float gain);
    void setGroupB(float xfadePos, float xfadeGain, int dryMode, float grainSeconds, float density);

    // nbrSrc >= 1; source and destination buffers distinct. Non-finite input samples count as
    // silence. Blocks longer than the maximum given to reset are split.
    void process(float* const* dst, const float* const* src, int nbrDst, int nbrSrc, int n);

    const VelvetFreezeChannel& getChannel(int c) const { return channels[c]; }
    int32_t getGrainLength() const { return grainLength; }
    int32_t getInputSize() const { return inputSize; }

    // The crossfade bump added to slot s's gain, before scaling by the crossfade gain.
    static float computeBump(float xfadePos, int s);

private:
    void processBlock(float* const* dst, const float* const* src, int nCh, int n);
    void captureGrain(int c, VelvetSlot& slot, int n);
    void renderSlots(VelvetFreezeChannel& chn, float* dst, int n);
    void followLevel(VelvetSlot& slot, float* dst, bool add, float g, int n);

    float rate = 44100.0f;
    float invRate = 1.0f / 44100.0f;
    std::array<VelvetFreezeChannel, nbrChannels> channels;
    std::array<sfreeze::BufAlign, nbrChannels> inputRing;
    int32_t inputSize = 0;
    int32_t inputMask = 0;
    int32_t inputWritePos = 0;
    sfreeze::BufAlign scratch;
    int32_t winLength = 0;
    float winC = 0.0f;
    float winD0 = 0.0f;
    float xfadePos = 0.0f;
    float xfadeGain = 0.0f;
    int32_t dryMode = DryMode_MIX;
    int32_t grainLength = 0;
    float grainSeconds = 0.25f;
    int32_t maxBlockLen = 0;
    // One block of sanitised input for the dry path.
    sfreeze::BufAlign cleanInput;
};

// h(x) = 1 - max(0, 1 - 1.25 x)^2: the dry gain along the ramp.
float computeVelvetXfadeGain(float x);

} // namespace vfreeze
} // namespace pi
} // namespace mfx
