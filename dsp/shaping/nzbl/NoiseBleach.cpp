/*
 * Runs the eight-band expander over up to two channels and handles what surrounds them:
 * parameters, the side block, extra outputs and meters. In render the channels are all analysed
 * first, their band envelopes are averaged, and only then are the gates applied, so both channels
 * are gated from the same levels. Parameter changes arrive as flags and become one threshold per
 * band, pushed to both channels. The settings are read at the first piece of a call and hold for
 * its later pieces.
 */
#include "dsp/shaping/nzbl/NoiseBleach.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mfx::pi::nzbl
{

namespace
{

// Band meters: the normalised level raised to these, band by band.
constexpr float meterExponent[NoiseBleach::nbrBands] = {0.9f, 0.8f,  0.8f, 0.7f,
                                                        0.6f, 0.45f, 0.4f, 0.35f};
// The latency figure is the group delay of the split at this frequency.
constexpr double latencyFreq = 700;

// The test is made on the float because truncation alone would turn -0.5 into band 0; 7.9 still
// gives band 7.
int bandFrom(float v)
{
    // Converted only inside 0 .. 7: anything else, NaN included, is no band.
    return (v >= 0 && v < float(NoiseBleach::nbrBands)) ? int(v) : NoiseBleachSettings::noBand;
}

} // namespace

EffectForm NoiseBleach::form()
{
    EffectForm f;
    // It writes the removed noise, the listening outputs and the side block itself.
    f.channels = EffectForm::Channels::own;
    // The band buffers and the scratch copies hold one piece.
    f.maxPiece = NoiseBleachChannel::maxPiece;
    return f;
}

NoiseBleach::NoiseBleach(piapi::HostInterface& host) : EffectShell(host, form())
{
    setDefaultNat(paramGlobalLevel, 1e-5);
    observe(paramGlobalLevel, flagGlobal);
    for (int k = 0; k < nbrBands; ++k)
    {
        setDefaultNat(NoiseBleachDesc::bandParamIndex(k), 0);
        observe(NoiseBleachDesc::bandParamIndex(k), flagBands);
    }
}

double NoiseBleach::designBandSplit(NoiseBleachSplitter& splitter, double delayFreq, double rate,
                                    float damping0, float damping1)
{
    return splitter.design(delayFreq, rate, damping0, damping1);
}

// The on/off fields count as on only at exactly 1, so 0.5 or NaN reads as off; the listen switch
// instead accepts any finite non-zero value.
NoiseBleachSettings NoiseBleach::readSettings(const float side[sideLen])
{
    NoiseBleachSettings s = NoiseBleachSettings::neutral();
    for (int k = 0; k < nbrBands; ++k)
    {
        s.linkSource[k] = bandFrom(side[sideLinkSource + k]);
        const float m = side[sideLinkMorph + k];
        s.linkMorph[k] = std::isfinite(m) ? m : 0.5f;
        s.bypass[k] = side[sideBypass + k] == 1;
        s.solo[k] = side[sideSolo + k] == 1;
    }
    s.invert = side[sideInvert] == 1;
    const float a = side[sideAmount];
    s.amount = std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 1.0f;
    s.noiseOut = side[sideNoiseOut] == 1;
    const float on = side[sideListenOn];
    s.listen = (on != 0 && std::isfinite(on)) ? bandFrom(side[sideListenBand])
                                              : NoiseBleachSettings::noBand;
    return s;
}

int NoiseBleach::resetDsp(int maxBlockLen)
{
    const float fs = float(getSampleFreq());
    for (std::vector<float>& d : phaseDry)
        d.assign(size_t(std::max(maxBlockLen, 1)), 0.0f);
    double latency = 0;
    for (int c = 0; c < nbrChannels; ++c)
    {
        // Both channels share one split design, so only the first is asked for the latency.
        const double l = chn[c]->reset(fs, c == 0);
        if (c == 0)
            latency = l;
    }
    flagGlobal.set();
    flagBands.set();
    updateParams(true);
    clearBuffers();
    return int(std::lround(latency));
}

void NoiseBleach::updateParams(bool force)
{
    // Both flags are taken before the test, so neither stays pending when the other is set.
    const bool global = fstb::util::takeFlag(flagGlobal, force);
    const bool levels = fstb::util::takeFlag(flagBands, force);
    if (!global && !levels)
        return;
    if (global)
        globalLevel = float(nat(paramGlobalLevel));
    for (int k = 0; k < nbrBands; ++k)
    {
        if (levels)
            bandLevels[k] = float(nat(NoiseBleachDesc::bandParamIndex(k)));
        // The product is renewed for all bands even when only the global level moved, using the
        // stored band levels: 2 at a global level of 0.01 gives a threshold of 0.02.
        for (auto& c : chn)
            c->setThreshold(k, bandLevels[k] * globalLevel);
    }
}

void NoiseBleach::clearBuffers()
{
    for (auto& c : chn)
        c->clearBuffers();
}

void NoiseBleach::render(const EffectBlock& b)
{
    const int n = b.nbrSpl;
    const bool full = b.nbrDstChn >= nbrDestinations;
    // The side block is one record for the whole call, not a signal cut into pieces.
    float* const side = full ? b.dst[dstSide] - b.offset : nullptr;
    // Read once per call, because each piece ends by writing meters over fields 0 to 23, where the
    // link, morph and bypass settings came in. A later piece would take those meters for settings.
    // The copy in sideOut lets the fields from 24 on go back unchanged.
    if (b.first)
    {
        if (full)
        {
            settings = readSettings(side);
            std::memcpy(sideOut, side, sizeof(sideOut));
        }
        else
            settings = NoiseBleachSettings::neutral();
    }

    const int nbrChn = std::min({b.nbrSrcChn, b.nbrDstChn, int(nbrChannels)});
    // The zeros matter for a mono source: its mean square of 0.02 averages to 0.01, so the gates
    // see a level 3 dB lower. All sources are read here before any destination is written.
    float eOld[nbrChannels][nbrBands] = {}, eNew[nbrChannels][nbrBands] = {};
    for (int c = 0; c < nbrChn; ++c)
        chn[c]->analyse(b.src[c], n, eOld[c], eNew[c]);
    // A channel that was not processed counts as silence.
    float avgOld[nbrBands], avgNew[nbrBands];
    for (int k = 0; k < nbrBands; ++k)
    {
        avgOld[k] = 0.5f * (eOld[0][k] + eOld[1][k]);
        avgNew[k] = 0.5f * (eNew[0][k] + eNew[1][k]);
    }

    // Cleared up front, since the gates write the noise only on request and at most one listened
    // band per channel.
    if (full)
        for (int d = dstNoise; d < dstSide; ++d)
            std::fill(b.dst[d], b.dst[d] + n, 0.0f);
    NoiseBleachChannel::Meters meters{};
    for (int c = 0; c < nbrChn; ++c)
    {
        float* const noise = full ? b.dst[dstNoise + c] : nullptr;
        float* const listen = (full && settings.listen != NoiseBleachSettings::noBand)
                                  ? b.dst[dstListen + nbrBands * c + settings.listen]
                                  : nullptr;
        // Without room for the whole piece the ungated sum is skipped rather than cut short.
        float* const passed =
            size_t(b.offset + n) <= phaseDry[c].size() ? phaseDry[c].data() + b.offset : nullptr;
        // Every call fills the same meters, so the last processed channel's gains are the ones
        // reported.
        chn[c]->processGates(b.dst[c], noise, listen, passed, n, settings, avgOld, avgNew, meters);
    }
    if (nbrChn == 1 && size_t(b.offset + n) <= phaseDry[1].size())
        std::copy(phaseDry[0].begin() + b.offset, phaseDry[0].begin() + b.offset + n,
                  phaseDry[1].begin() + b.offset);

    // Outputs of a channel that had no source copy those of the first.
    if (nbrChn > 0)
    {
        // In the full form, destinations from 2 on have their own meaning, so only the first two
        // take the copy.
        const int nbrOut = full ? nbrChannels : b.nbrDstChn;
        for (int c = nbrChn; c < nbrOut; ++c)
            std::copy(b.dst[0], b.dst[0] + n, b.dst[c]);
        if (full && nbrChn < nbrChannels)
        {
            std::copy(b.dst[dstNoise], b.dst[dstNoise] + n, b.dst[dstNoise + 1]);
            if (settings.listen != NoiseBleachSettings::noBand)
            {
                const float* l = b.dst[dstListen + settings.listen];
                std::copy(l, l + n, b.dst[dstListen + nbrBands + settings.listen]);
            }
        }
    }
    else
        for (int c = 0; c < (full ? dstSide : b.nbrDstChn); ++c)
            std::fill(b.dst[c], b.dst[c] + n, 0.0f);

    if (!full)
        return;
    // The first band's level parameter serves as the meter scale for all bands.
    const piapi::ParamDescInterface& levelMap =
        getDesc().getParamInfo(0, NoiseBleachDesc::bandParamIndex(0));
    for (int k = 0; k < nbrBands; ++k)
    {
        sideOut[sideFinalGain + k] = meters.finalGain[k];
        sideOut[sideGateGain + k] = meters.gateGain[k];
        const double nrm = levelMap.convNatToNrm(std::clamp(double(avgNew[k]), 0.0, 16.0));
        // An exponent below 1 lifts low readings, more so in the upper bands: a normalised 0.25
        // shows as about 0.29 in band 0 and 0.62 in band 7.
        sideOut[sideMeter + k] = std::pow(float(std::clamp(nrm, 0.0, 1.0)), meterExponent[k]);
    }
    std::memcpy(side, sideOut, sizeof(sideOut));
}

} // namespace mfx::pi::nzbl
