#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/modulation/trem1/TremoloDesc.h"

namespace mfx::pi::trem1
{

// Amplitude tremolo: a waveform oscillator of its own drives a gain bent by a saturation curve,
// applied with a gain ramp per block. A mono input feeds both outputs.
class Tremolo final : public EffectShell<TremoloDesc>
{
public:
    static constexpr int paramSpeed = 0;
    static constexpr int paramAmount = 1;
    static constexpr int paramWaveform = 2;
    static constexpr int paramSat = 3;
    static constexpr int paramBias = 4;

    enum Waveform : int
    {
        Waveform_SINE = 0,
        Waveform_SQUARE,
        Waveform_TRIANGLE,
        Waveform_SAW_UP,
        Waveform_SAW_DOWN
    };

    explicit Tremolo(piapi::HostInterface& host);

    // Waveform value at phase x in [-0.5, 0.5).
    static float waveValue(int waveform, double x);
    // The gain curve, shared with the harmonic tremolo: (w + bias) amount + 1 bent by the
    // saturation; its largest value is 1 / max(sat, 0.0001).
    static float gain(float w, float amount, float bias, float sat);

    double getPhase() const { return phase; }

private:
    int resetDsp(int maxBlockLen) override;
    void beginPiece() override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    fstb::util::NotificationFlag flagA; // speed, waveform
    fstb::util::NotificationFlag flagB; // amount, saturation, bias
    double phase = 0;                   // [-0.5, 0.5)
    double increment = 0;               // per sample
    int waveform = Waveform_SINE;
    float amount = 0;
    float bias = 0;
    float sat = 0.5f;
    // The values of the previous block, where this block's gain ramp starts.
    float amountBeg = 0;
    float biasBeg = 0;
    float satBeg = 0.5f;
};

} // namespace mfx::pi::trem1
