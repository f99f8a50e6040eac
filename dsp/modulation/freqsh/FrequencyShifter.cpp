/*
 * Wraps cdsp::FreqShift as an effect: resetDsp prepares it for the rate and block length and
 * returns its latency, updateParams hands over a changed frequency, and render runs the block
 * through it.
 */
#include "dsp/modulation/freqsh/FrequencyShifter.h"

#include "dsp/framework/mix/MixTable.h"

#include <algorithm>

namespace mfx::pi::freqsh
{

FrequencyShifter::FrequencyShifter(piapi::HostInterface& host) : EffectShell(host)
{
    setDefaultNrm(paramFreq, 0.5); // 0 Hz
    observe(paramFreq, flagFreq);
    setRampTime(paramFreq, 0.01);
}

int FrequencyShifter::resetDsp(int maxBlockLen)
{
    double latency = 0;
    shift.setSampleFreq(sampleFreq, maxBlockLen, latency);
    // The shift itself is set by the first block: the parameter states have raised the flag.
    return int(latency);
}

void FrequencyShifter::updateParams(bool force)
{
    if (!flagFreq.isSet() && !force)
        return;
    flagFreq.clear();
    shift.setFreq(float(nat(paramFreq)));
}

void FrequencyShifter::render(const EffectBlock& b)
{
    const int n = b.nbrChn();
    shift.processBlock(b.dst, b.src, b.nbrSpl, std::min(n, int(cdsp::FreqShift::nbrChannels)));
    // Outputs beyond the shifter's channels repeat the first one, so this has to follow
    // processBlock.
    for (int c = cdsp::FreqShift::nbrChannels; c < n; ++c)
        dsp::mix::MixTable::gen.copy1Chn(b.dst[c], b.dst[0], b.nbrSpl);
}

} // namespace mfx::pi::freqsh
