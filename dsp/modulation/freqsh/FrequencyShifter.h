#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/modulation/cdsp/FreqShift.h"
#include "dsp/modulation/freqsh/FreqShiftDesc.h"

namespace mfx::pi::freqsh
{

// Shifts every frequency of the signal by a fixed number of hertz. Latency: 2 samples plus the
// group delay of the quadrature pair at 1 kHz (15 samples at 44.1 kHz, 16 at 48 kHz).
class FrequencyShifter final : public EffectShell<FreqShiftDesc>
{
public:
    static constexpr int paramFreq = 0;

    explicit FrequencyShifter(piapi::HostInterface& host);

    const cdsp::FreqShift& getShift() const { return shift; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override { shift.clearBuffers(); }
    void render(const EffectBlock& b) override;

    fstb::util::NotificationFlag flagFreq;
    cdsp::FreqShift shift;
};

} // namespace mfx::pi::freqsh
