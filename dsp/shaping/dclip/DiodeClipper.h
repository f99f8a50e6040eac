#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/dclip/DiodeClipperDesc.h"
#include "dsp/shaping/dclip/DiodeClipperStage.h"

#include <vector>

namespace mfx::pi::dclip
{

// The RC diode clipper: a resistor feeding a capacitor shunted by two antiparallel diodes. The
// drive feeds the circuit at four times the rate through a band-limited hard clip that keeps
// its input in range; the circuit is solved per sample in closed form; the output is
// compensated for the drive and DC-blocked. Blocks run in chunks of at most 64 samples with one
// gain glide across the whole block.
class DiodeClipper final : public EffectShell<DiodeClipperDesc>
{
public:
    static constexpr int paramGain = 0;
    static constexpr int paramCutoff = 1;
    static constexpr int paramShape = 2;
    static constexpr int paramPreclip = 3;
    static constexpr int nbrChannels = 2;
    static constexpr int chunkLen = 64;

    enum Shape : int
    {
        Shape_SYM_H = 0,
        Shape_ASYM_H,
        Shape_SYM_S,
        Shape_ASYM_S,
        nbrShapes
    };

    explicit DiodeClipper(piapi::HostInterface& host);

    // Delay of a quiet signal at 1 kHz, in samples: the 4x chain on the clipper's own half-band
    // designs, the preclip's three samples at four times the rate and the circuit's RC low-pass
    // with its cutoff open (20480 Hz). Rounded, the latency reported.
    static double delayAt(double sampleFreq);
    static int latencyAt(double sampleFreq);
    // The delay at the rate of the last reset, as the adapter aligns the dry signal with it.
    double getOutputDelay() const { return outputDelay; }

    // The drive gain of the last chunk rendered and the glide's samples still to go.
    float getGain() const { return gainCur; }
    int getGlideRemaining() const { return glideRemaining; }
    const DiodeClipperStage& getStage(int c) const { return stage[c]; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void renderChunk(const EffectBlock& b, int offset, int n, float g0, float g1);

    float fs = 44100;
    float invFs = 1.0f / 44100;
    double outputDelay = 0;
    fstb::util::NotificationFlag flag;
    std::vector<DiodeClipperStage, fstb::AllocAlign<DiodeClipperStage, 16>> stage;

    // Gain glide over the block.
    int blockLen = 64;
    float invBlockLen = 1.0f / 64;
    int glideRemaining = 0;
    float gainChunkStart = 1;
    float gainCur = 1;
    float gainTarget = 1;
    float gainStep = 0;

    std::vector<float, fstb::AllocAlign<float, 16>> chunkBuf;
    std::vector<float, fstb::AllocAlign<float, 16>> ovrsplBuf;
};

} // namespace mfx::pi::dclip
