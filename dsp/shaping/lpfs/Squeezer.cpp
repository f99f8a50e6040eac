/*
 * Drives each channel into a nonlinear filter that runs at four times the sample rate. The signal
 * is amplified, clamped, upsampled, filtered by the record of the chosen fold mode, downsampled,
 * freed of DC and scaled back. Channels share the two scratch buffers and are therefore handled in
 * turn. Parameter updates reach only the record in use, so a change of fold mode has to bring its
 * new record up to date.
 */
#include "dsp/shaping/lpfs/Squeezer.h"

#include "dsp/framework/iir/HalfBandSets.h"
#include "dsp/framework/mix/MixTable.h"

#include <algorithm>

namespace mfx::pi::lpfs
{

namespace
{

constexpr float dcFreq = 5; // Hz, the DC blocker after the shaping
constexpr float inputLimit = 2;
// The records' output gain settles with this coefficient at 4 x 44.1 kHz / 128.
constexpr float gainSmoothRate = 1378.125f;
} // namespace

Squeezer::Squeezer(piapi::HostInterface& host)
    : EffectShell(host,
                  []
                  {
                      EffectForm f;
                      f.ramps = EffectForm::Ramps::perChunk;
                      // render() depends on this cap: work holds one chunk and ovrspl the same
                      // chunk at four times the rate.
                      f.chunk = chunkLen;
                      return f;
                  }()),
      chn(nbrChannels), work(chunkLen, 0.0f), ovrspl(4 * chunkLen, 0.0f)
{
    setDefaultNat(paramFreq, 5120);
    setDefaultNat(paramReso, 0.25);
    setDefaultNat(paramColor, 0.75);
    setDefaultNat(paramDrive, 4);
    setDefaultNat(paramFold, SqueezerFilter::Fold_HARD);
    observe(paramFreq, flagF);
    observe(paramReso, flagF);
    observe(paramColor, flagC);
    observe(paramDrive, flagD);
    observe(paramFold, flagM);
    setRampTime(paramFreq, 0.01);
    setRampTime(paramDrive, 0.01);
}

int Squeezer::latencyAt(double sampleFreq)
{
    return dsp::iir::ovrspl4xLatency(dsp::iir::ovrspl4xCoefsDisto(), sampleFreq);
}

int Squeezer::resetDsp(int /*maxBlockLen*/)
{
    fs = float(sampleFreq);
    const dsp::iir::Ovrspl4xCoefs& hb = dsp::iir::ovrspl4xCoefsDisto();
    for (auto& ch : chn)
    {
        ch.upspl->setCoefs(hb.stage42.data(), hb.stage21.data());
        ch.dwspl->setCoefs(hb.stage42.data(), hb.stage21.data());
        ch.dcBlocker.setFreq(dcFreq);
        ch.dcBlocker.setSampleFreq(sampleFreq);
        for (auto& r : ch.rec)
        {
            r.rate = 4 * fs;
            // Dividing by the rate keeps the settling time the same in seconds: 1/128 at 44.1 kHz,
            // about 0.0036 at 96 kHz.
            r.gainSmooth = gainSmoothRate / (4 * fs);
        }
    }
    flagF.set();
    flagC.set();
    flagD.set();
    flagM.set();
    updateParams(true);
    clearBuffers();
    return latencyAt(sampleFreq);
}

void Squeezer::updateParams(bool force)
{
    if (fstb::util::takeFlag(flagM, force))
    {
        // Handled first, since the blocks below index the records with fold; the clamp keeps that
        // index within the array.
        fold = std::clamp(natInt(paramFold), 0, int(SqueezerFilter::nbrFolds) - 1);
        // The newly chosen record takes the current settings in this same update.
        flagF.set();
        flagC.set();
    }
    const bool folds = fold != SqueezerFilter::Fold_NONE;
    if (fstb::util::takeFlag(flagF, force))
    {
        const float freq = float(nat(paramFreq));
        const float reso = float(nat(paramReso));
        for (auto& ch : chn)
            ch.rec[fold].setFreqReso(freq, reso, folds);
    }
    if (fstb::util::takeFlag(flagC, force))
    {
        const float color = float(nat(paramColor));
        for (auto& ch : chn)
            ch.rec[fold].setColor(color, folds);
    }
    if (fstb::util::takeFlag(flagD, force))
    {
        const float drive = float(nat(paramDrive));
        inGain = drive;
        // Undoes the drive only between 1 and 4: a drive of 2 gives 0.5, while 8 stays at 0.25 and
        // 0.5 stays at 1.
        outGain = std::clamp(1 / drive, 0.25f, 1.0f);
    }
}

void Squeezer::clearBuffers()
{
    for (auto& ch : chn)
    {
        ch.upspl->clearBuffers();
        ch.dwspl->clearBuffers();
        ch.dcBlocker.clearBuffers();
        for (auto& r : ch.rec)
            r.clearBuffers();
    }
    // Equal start and end values make the first ramp after a clear flat.
    inGainStart = inGain;
    outGainStart = outGain;
}

void Squeezer::beginPiece()
{
    // Has to run before the parameters of the piece are updated: it keeps the old gains as the
    // start of the ramp, and a later call would turn the change into a step.
    inGainStart = inGain;
    outGainStart = outGain;
}

void Squeezer::render(const EffectBlock& b)
{
    if (b.first && isJumpRequested())
    {
        // A requested jump drops the ramp, so the new gains hold from the first sample.
        inGainStart = inGain;
        outGainStart = outGain;
    }
    const auto& mix = dsp::mix::MixTable::gen;
    const int n = b.nbrSpl; // at most one chunk
    const int nbrChn = std::min(b.nbrChn(), int(nbrChannels));
    float* const w = work.data();
    float* const up = ovrspl.data();
    for (int c = 0; c < nbrChn; ++c)
    {
        SqueezerFilter& ch = chn[size_t(c)];
        mix.copy1ChnRamped(w, b.src[c], n, inGainStart, inGain);
        // Applied after the drive, so it bounds what the filter sees at any setting: 0.6 at a
        // drive of 4 becomes 2.4 and is cut to 2.
        for (int i = 0; i < n; ++i)
            w[i] = std::clamp(w[i], -inputLimit, inputLimit);
        ch.upspl->processBlock(up, w, n);
        SqueezerFilter::Record& r = ch.rec[fold];
        switch (fold)
        {
        case SqueezerFilter::Fold_HARD:
            r.processHardFold(up, 4 * n);
            break;
        case SqueezerFilter::Fold_SOFT:
            r.processSoftFold(up, 4 * n);
            break;
        default:
            r.processNoFold(up, 4 * n);
            break;
        }
        ch.dwspl->processBlock(w, up, n);
        // Works in place at the base rate, after the downsampler, and before the output gain.
        ch.dcBlocker.processBlock(w, w, n);
        mix.copy1ChnRamped(b.dst[c], w, n, outGainStart, outGain);
    }
}

} // namespace mfx::pi::lpfs
