#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/shaping/wah2/Wah2Desc.h"

namespace mfx::pi::wah2
{

// The circuit of a wah pedal: an inverting transistor stage behind a first-order high-pass, then
// the inductor tank, a resonant section whose damping follows the pedal through its
// potentiometer's taper, with a soft clipper inside the resonance loop and a DC blocker after it
// (the clipper bends the two half-waves apart). "Type" picks one of six sets of component
// values.
class Wah2 final : public EffectShell<Wah2Desc>
{
public:
    static constexpr int paramPosition = 0;
    static constexpr int paramType = 1;
    static constexpr int nbrChannels = 2;
    static constexpr int nbrModels = 6;

    // What a set of component values gives, independent of the rate.
    struct ModelTerms
    {
        float gain; // the transistor stage
        float fres; // the tank's resonance, Hz
        float q;    // its quality
        float o;    // the output divider
        float u;    // the share of the band-pass through the tank
        float fhp;  // the input high-pass corner, Hz
    };

    explicit Wah2(piapi::HostInterface& host);

    static ModelTerms computeModel(int model);
    // The clipper inside the loop: continuous, within [-0.92, 1.0].
    static float clip(float h);

private:
    struct Channel
    {
        float hpB0 = 1, hpB1 = 0, hpA1 = 0; // pass-through until designed
        float hpX1 = 0, hpY1 = 0;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        dsp::iir::OnePoleHpf dcBlocker;
    };

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void processChannel(Channel& c, float dst[], const float src[], int n) const;

    fstb::util::NotificationFlag flagPos;
    fstb::util::NotificationFlag flagModel;
    float fs = 44100;
    int model = 0;
    // The resonant section: numerator, the position-independent denominator terms, the two
    // position coefficients and the current denominator.
    float b0 = 1, b1 = 0, b2 = 0;
    float d0 = 1, d1 = 0, d2 = 0;
    float v = 0, gc = 0;
    float a1 = 0, a2 = 0, invA0 = 1;
    Channel chn[nbrChannels];
};

} // namespace mfx::pi::wah2
