#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/distpwm/DistoPwmDesc.h"

#include <cstdint>
#include <vector>

namespace mfx::pi::distpwm
{

// Replaces the input by fixed-width rectangular pulses, one per period: each time the
// low-passed input rises through a small threshold after falling below its negative, a pulse of
// the chosen width starts, both edges placed between samples. The result is high-passed to
// remove its DC.
class DistoPwm final : public EffectShell<DistoPwmDesc>
{
public:
    static constexpr int paramWidth = 0;
    static constexpr int nbrChannels = 2;
    static constexpr float threshold = 0.0001f;
    static constexpr float level = 0.125f; // the pulse's high level; the low one is its negative

    explicit DistoPwm(piapi::HostInterface& host);

    float getWidthSpl() const { return width; }

private:
    struct Channel
    {
        dsp::iir::BiquadDf1 lpf;
        float hpfB0 = 1, hpfB1 = 0, hpfA1 = 0;
        float hpfX1 = 0, hpfY1 = 0;
        float count = 0;    // samples since the pulse started, fractional onset included
        float prev = 0;     // previous low-passed sample
        bool armed = false; // high crossing taken: waits for a fall below -threshold
    };

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    float fs = 44100;
    float invFs = 1.0f / 44100;
    fstb::util::NotificationFlag flag;
    Channel chn[nbrChannels];
    float width = 11; // samples
    std::vector<float, fstb::AllocAlign<float, 16>> work;
};

} // namespace mfx::pi::distpwm
