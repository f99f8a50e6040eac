#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/wah1/WahDesc.h"

namespace mfx::pi::wah1
{

// A resonant band filter of the wah-pedal kind: one second-order section per channel whose
// centre frequency and selectivity are the two parameters.
class Wah final : public EffectShell<WahDesc>
{
public:
    static constexpr int paramFreq = 0;
    static constexpr int paramSelectivity = 1;
    static constexpr int nbrChannels = 2;

    explicit Wah(piapi::HostInterface& host);

    // The section of a centre frequency f (Hz) and a selectivity s at the rate fs: a band-pass
    // prototype whose damping grows towards the low end, bilinear with a cheap pre-warping.
    static void design(dsp::iir::BiquadDf1& biq, float f, float s, float fs);

    const dsp::iir::BiquadDf1& getSection(int c) const { return biq[c]; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    fstb::util::NotificationFlag flag;
    float fs = 44100;
    float freq = 1000; // last design
    float sel = 1;
    dsp::iir::BiquadDf1 biq[nbrChannels];
};

} // namespace mfx::pi::wah1
