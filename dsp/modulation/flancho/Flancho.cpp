/*
 * Produces flanging and chorus by reading one delay line per channel with several voices, whose
 * delays follow phase-shifted LFOs. Parameter changes raise flags, and updateParams() passes the
 * new values to both channels. render() then runs each channel at the base rate, or between a 4x
 * upsampler and a downsampler, and crossfades the result with the dry signal. In a channel, voices
 * are read before the line is written, and voice 0 supplies the feedback. Both channels share
 * their scratch buffers and so must run one after the other.
 */
#include "dsp/modulation/flancho/Flancho.h"

#include "dsp/framework/iir/ApproxRecip.h"
#include "dsp/framework/iir/HalfBandSets.h"
#include "dsp/framework/mix/MixTable.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::flancho
{

namespace
{

constexpr double pi = 3.14159265358979323846;

EffectForm form()
{
    EffectForm f;
    f.ramps = EffectForm::Ramps::perChunk;
    f.channels = EffectForm::Channels::own;
    f.chunk = 64;
    return f;
}

// The result lies in [0, 1) for negative phases too: -0.25 gives 0.75.
double frac(double x)
{
    return x - std::floor(x);
}

// An odd soft-saturation curve that stays within +/-1.0625: nearly linear around 0 and flatter as
// |x| grows.
double shaperCurve(double x)
{
    return 1.0625 * x / (std::fabs(x) + 1.0625);
}

int roundUp4(int n)
{
    return (n + 3) & ~3;
}

} // namespace

// ---- FlanchoChn ----

FlanchoChn::FlanchoChn()
{
    line.setMaxDelayTime(maxDelay);
    double offset = 2.0;
    for (FlanchoVoice& v : voices)
    {
        // 2 (5/7)^k: 0, 0.428571, 0.020408, 0.728863 once the whole turns are dropped.
        v.phaseOffset = frac(offset);
        offset *= 5.0 / 7.0;
        v.reader.setDelayLine(line);
        v.reader.setReadSpeedRange(-4.0, 4.0);
        v.reader.setCrossfadeLen(dsp::dly::GlideDelayReader::defaultCrossfadeLen);
    }
    voices[0].phaseOffset = 0;
    // Derives k1 to k4 from the initial shape, so voiceDelay() has a valid curve before the first
    // setWaveform().
    updateShaper();
}

void FlanchoChn::setBuffers(float* tmpBuf, float* voiceBuffer)
{
    voiceBuf = voiceBuffer;
    for (FlanchoVoice& v : voices)
        v.reader.setTmpBuffer(tmpBuf, bufLen);
}

void FlanchoChn::setSampleRate(double rate, bool fast, dsp::dly::InterpolatorInterface& interp)
{
    // The line is sized for the oversampled rate first; switching back and forth then stays
    // within that room, whichever interpolator guard it has.
    if (rate >= line.getSampleFreq())
    {
        line.setInterpolator(interp);
        line.setSampleFreq(rate);
    }
    else
    {
        line.setSampleFreq(rate);
        line.setInterpolator(interp);
    }
    sampleRate = rate;

    // Coefficients of a first-order high-pass at 80 Hz, with k = cot(pi 80 / rate). At 44100 Hz k
    // is about 175.47, so b0 is about 0.9943 and a1 about -0.9887. The fast branch replaces the
    // tangent and the divisions by a short series and approximate reciprocals.
    const double y = 80.0 / rate;
    double k = 0, inv = 0;
    if (fast)
    {
        k = 0.31830987 * double(dsp::iir::approxRecipRefined(float(y))) - 1.0471976 * y -
            0.86128545 * y * y * y;
        inv = double(dsp::iir::approxRecipRefined(float(1 + k)));
    }
    else
    {
        k = 1 / std::tan(pi * y);
        inv = 1 / (1 + k);
    }
    for (FlanchoVoice& v : voices)
    {
        v.lfo.setSampleFreq(rate);
        v.b0 = float(k * inv);
        v.b1 = -v.b0;
        v.a1 = float((1 - k) * inv);
        v.x1 = 0;
        v.reader.clipTimes();
    }
    // Both limits depend on the rate, so they are refreshed after the line and sampleRate have
    // changed.
    updateMaxReadBlock();
    updateLfoInterval();
}

// Applies just the change of offset, so running sweeps keep their position and repeating the same
// offset has no effect. Going from 0 to 0.25 moves each LFO on by a quarter cycle.
void FlanchoChn::setChannelPhase(double offset)
{
    const double diff = offset - chnPhase;
    chnPhase = offset;
    for (FlanchoVoice& v : voices)
        v.lfo.setPhase(frac(v.lfo.getPhase() + diff));
}

void FlanchoChn::setPeriod(double seconds)
{
    period = seconds;
    for (FlanchoVoice& v : voices)
        v.lfo.setPeriod(seconds);
    updateLfoInterval();
}

// Stores the centre without touching the readers; process() picks it up at its next delay request.
// The read limit must follow at once, as a shorter delay allows shorter pieces.
void FlanchoChn::setCentreDelay(double seconds)
{
    centre = seconds;
    updateMaxReadBlock();
}

void FlanchoChn::setDepth(double d)
{
    depth = d;
    updateMaxReadBlock();
}

void FlanchoChn::setWaveform(int type, double s)
{
    waveform = std::clamp(type, 0, int(Waveform_NBR) - 1);
    shape = s;
    for (FlanchoVoice& v : voices)
        configureLfo(v.lfo);
    updateShaper();
}

// Type, sign and chaos are written on every call, so none of them lingers from the previous
// waveform. The random waveform is a sine with chaos added, and unlisted values give the plain
// sine.
void FlanchoChn::configureLfo(dsp::ctrl::lfo::LfoModule& lfo) const
{
    using L = dsp::ctrl::lfo::LfoModule;
    int type = L::Type_SINE;
    bool invert = false;
    double chaos = 0;
    switch (waveform)
    {
    case Waveform_TRIANGLE:
        type = L::Type_VARISLOPE;
        // Maps the shape from [-1, 1] to [0, 1]; a shape of 0 gives 0.5.
        lfo.setVariation(0, (shape + 1) * 0.5);
        lfo.setVariation(1, 0);
        break;
    case Waveform_PARABOLA:
        type = L::Type_PARABOLA;
        break;
    case Waveform_INV_PARABOLA:
        type = L::Type_PARABOLA;
        invert = true;
        break;
    case Waveform_RAMP_UP:
        type = L::Type_SAW;
        break;
    case Waveform_RAMP_DOWN:
        type = L::Type_SAW;
        invert = true;
        break;
    case Waveform_RANDOM:
        chaos = 0.3125;
        break;
    default:
        break;
    }
    lfo.setType(type);
    lfo.setSign(invert);
    lfo.setChaos(chaos);
}

// Picks the stretch [lo, hi] of the saturation curve that the LFO sweeps, then scales it so that
// -1 and +1 map to themselves. At shape 0 the stretch is +/-0.015625, almost a straight line. At
// shape 1 it runs from -0.015625 to 17, and an LFO value of 0 comes out near 0.89. Negative shapes
// mirror this. As hi - lo is at least 0.03125, the division for k3 is sound.
void FlanchoChn::updateShaper()
{
    const double b = std::max(shape, 0.0);
    const double a = std::max(-shape, 0.0);
    const double hi = 0.015625 + 16.984375 * b * (0.875 * b * b + 0.125);
    const double lo = -0.015625 - 16.984375 * a * (0.875 * a * a + 0.125);
    k1 = (hi - lo) * 0.5;
    k2 = lo + k1;
    k3 = 2 / (shaperCurve(hi) - shaperCurve(lo));
    k4 = -1 - k3 * shaperCurve(lo);
}

void FlanchoChn::setNbrVoices(int n)
{
    n = std::clamp(n, 1, maxNbrVoices);
    if (n > nbrVoices)
    {
        // Inactive voices are not ticked, so their phases are stale. The common phase is recovered
        // from voice 0 by removing its own and the channel's offset, and each added voice is
        // placed relative to it.
        const double p0 = frac(voices[0].lfo.getPhase() - voices[0].phaseOffset - chnPhase);
        for (int k = nbrVoices; k < n; ++k)
        {
            FlanchoVoice& v = voices[k];
            v.lfo.setPeriod(period);
            v.lfo.setPhase(frac(p0 + chnPhase + v.phaseOffset));
            // Puts the reader straight at its delay, so a voice does not enter by gliding from an
            // old position.
            followLfo(v);
        }
    }
    nbrVoices = n;
    // The gain drops as voices are added: 1 for one voice, about 0.707 for three.
    voiceGain = std::sqrt(2.0 / double(n + 1));
}

// Keeps the spacing between voices and channels while moving the whole sweep. The readers are left
// alone here and head for the new delays during process().
void FlanchoChn::setPhase(double phase)
{
    for (FlanchoVoice& v : voices)
        v.lfo.setPhase(frac(phase + chnPhase + v.phaseOffset));
}

double FlanchoChn::voiceDelay(double v) const
{
    // The triangle skips the shaper because configureLfo() already gave it the shape as its slope.
    if (waveform != Waveform_TRIANGLE)
        v = k3 * shaperCurve(k1 * v + k2) + k4;
    // With a centre of 4 ms and a depth of 0.5, the LFO range of -1 to 1 sweeps from 2 to 6 ms.
    // The floor keeps deep sweeps within what the line can deliver.
    return std::max(line.getMinDelayTime(), (depth * v + 1) * centre);
}

void FlanchoChn::followLfo(FlanchoVoice& v)
{
    v.reader.setDelayTime(voiceDelay(v.lfo.getVal()), 0);
    v.reader.jumpToTarget();
}

void FlanchoChn::updateMaxReadBlock()
{
    // This is the delay at an LFO value of -1: 2 ms for a 4 ms centre and a depth of 0.5, about 88
    // samples at 44100 Hz.
    const double shallowest = std::max(line.getMinDelayTime(), (1 - depth) * centre);
    // At the shortest delays the line serves one sample per read, never none.
    maxReadBlock = std::clamp(line.estimateMaxBlockLen(shallowest), 1, bufLen);
}

void FlanchoChn::updateLfoInterval()
{
    // Aims at 64 LFO updates per cycle. At 44100 Hz a period of 0.1 s gives 69 samples, while 2 s
    // would give 1378 and is held at 256.
    lfoInterval = std::clamp(int(std::lround(period * sampleRate / 64)), 2, 256);
}

// Works in pieces bounded by the read limit and the LFO interval. dst and src must be distinct:
// the wet signal of a piece is written to dst before src is read to feed the line.
void FlanchoChn::process(float dst[], const float src[], int nbrSpl)
{
    const auto& mix = dsp::mix::MixTable::gen;
    const double fbStep = (fbTarget - fbPrev) / double(nbrSpl);
    for (int pos = 0; pos < nbrSpl;)
    {
        const int piece = std::min({nbrSpl - pos, maxReadBlock, lfoInterval});
        // The feedback ramp spans the whole call and not each piece. Going from 0 to 0.5 over 256
        // samples, a 64-sample piece at position 64 ramps from 0.125 to 0.25.
        const float fb0 = float(fbPrev + fbStep * double(pos));
        const float fb1 = float(fbPrev + fbStep * double(pos + piece));
        const float g = float(subtract ? -voiceGain : voiceGain);
        // Counting down leaves voice 0 in voiceBuf after the loop, ready for the feedback. The
        // first voice read overwrites dst and the others add to it.
        for (int k = nbrVoices - 1; k >= 0; --k)
        {
            FlanchoVoice& v = voices[k];
            v.lfo.tick(piece);
            v.reader.requestDelayTime(voiceDelay(v.lfo.getVal()), piece);
            v.reader.readBlock(voiceBuf, piece);
            if (k == nbrVoices - 1)
                mix.copy1ChnScaled(dst + pos, voiceBuf, piece, g);
            else
                mix.mix1ChnScaled(dst + pos, voiceBuf, piece, g);
        }
        // Voice 0, read last, feeds back.
        if (piece >= 2)
        {
            // The feedback uses voice 0 before the voice gain and the subtract sign, which affect
            // the output alone.
            mix.scale1ChnRamped(voiceBuf, piece, fb0, fb1);
            mix.mix1Chn(voiceBuf, src + pos, piece);
            line.pushBlock(voiceBuf, piece);
        }
        else
        {
            FlanchoVoice& v = voices[0];
            const float x = voiceBuf[0] * fb0;
            const float y = v.b0 * x + v.b1 * v.x1 - v.a1 * v.y1;
            v.x1 = x;
            v.y1 = y;
            const float w = y + src[pos];
            line.pushBlock(&w, 1);
        }
        pos += piece;
    }
    fbPrev = fbTarget;
}

void FlanchoChn::clearBuffers()
{
    line.clearBuffers();
    for (FlanchoVoice& v : voices)
    {
        // The phase is saved around the LFO's clear, so that clearing the audio memory does not
        // restart the sweep.
        const double phase = v.lfo.getPhase();
        v.lfo.clearBuffers();
        v.lfo.setPhase(phase);
        followLfo(v);
        v.x1 = 0;
        v.y1 = 0;
    }
    // Ends any feedback ramp, so the next block starts at the target value.
    fbPrev = fbTarget;
}

// ---- Flancho ----

Flancho::Flancho(piapi::HostInterface& host) : EffectShell(host, form())
{
    const double defaults[FlanchoDesc::nbrParam] = {0.5, 0.5, 0.004, 0, 0, 0, 1, 0, 0.5, 0, 0};
    for (int i = 0; i < FlanchoDesc::nbrParam; ++i)
        setDefaultNat(i, defaults[i]);
    observe(paramOversampling, flagOvrspl);
    observe(paramSpeed, flagSpeed);
    observe(paramDelay, flagDelay);
    observe(paramDepth, flagDepthFdbk);
    observe(paramFeedback, flagDepthFdbk);
    observe(paramWaveform, flagWaveform);
    observe(paramShape, flagWaveform);
    observe(paramNbrVoices, flagVoices);
    observe(paramPhaseSet, flagPhaseSet);
    observe(paramMix, flagMix);
    observe(paramMixMode, flagMix);
    for (fstb::util::NotificationFlagCascadeSingle* f :
         {&flagOvrspl, &flagSpeed, &flagDelay, &flagDepthFdbk, &flagWaveform, &flagVoices,
          &flagPhaseSet, &flagMix})
        f->addObserver(flagMaster);

    const dsp::iir::Ovrspl4xCoefs& c = dsp::iir::ovrspl4xCoefsDisto();
    for (int i = 0; i < 2; ++i)
    {
        up[i].setCoefs(c.stage42.data(), c.stage21.data());
        down[i].setCoefs(c.stage42.data(), c.stage21.data());
        chn[i].setBuffers(tmpBuf, voiceBuf);
    }
    dsp::mix::MixTable::ensureScalar();
}

int Flancho::resetDsp(int maxBlockLen)
{
    // Four times the block length, rounded up to a multiple of four: 61 samples need 4 x 64 = 256
    // floats. At the base rate the output buffer is used too, for the first part of its length.
    const size_t len4x = size_t(4 * roundUp4(maxBlockLen));
    buf4xIn.assign(len4x, 0.0f);
    buf4xOut.assign(len4x, 0.0f);
    for (FlanchoChn& c : chn)
    {
        // The pass at 4x sizes the line for its largest need before the switch to the base rate.
        c.setSampleRate(4 * sampleFreq, true, interpOvrspl);
        c.setSampleRate(sampleFreq, false, interpBase);
    }
    ovrsplDelay = dsp::iir::ovrspl4xDelay(dsp::iir::ovrspl4xCoefsDisto(), sampleFreq);
    // The channels now run at the base rate; the forced update switches them when asked.
    ovrspl = false;
    ovrsplFactor = 1;
    lastNbrSrc = 0;
    lastNbrDst = 0;
    // The update precedes the clear, so the readers and the feedback jump to the new settings.
    updateParams(true);
    clearBuffers();
    return 0;
}

void Flancho::setChannelRates()
{
    for (FlanchoChn& c : chn)
    {
        if (ovrspl)
            c.setSampleRate(sampleFreq * ovrsplFactor, true, interpOvrspl);
        else
            c.setSampleRate(sampleFreq, false, interpBase);
    }
}

void Flancho::updateParams(bool force)
{
    if (!flagMaster.isSet() && !force)
        return;
    flagMaster.clear();
    // Oversampling comes first because it changes the rate on which the channels base their
    // limits.
    if (fstb::util::takeFlag(flagOvrspl, force))
    {
        const bool on = natOn(paramOversampling);
        // An unchanged setting is skipped, as setChannelRates() resets part of the filter state.
        if (on != ovrspl)
        {
            ovrspl = on;
            ovrsplFactor = on ? 4 : 1;
            setChannelRates();
        }
    }
    if (fstb::util::takeFlag(flagSpeed, force))
    {
        const double period = 1 / nat(paramSpeed);
        for (FlanchoChn& c : chn)
            c.setPeriod(period);
    }
    if (fstb::util::takeFlag(flagDelay, force))
    {
        for (FlanchoChn& c : chn)
            c.setCentreDelay(nat(paramDelay));
    }
    if (fstb::util::takeFlag(flagDepthFdbk, force))
    {
        // The right channel sweeps three quarters as deep.
        const double depth = nat(paramDepth);
        for (int i = 0; i < 2; ++i)
        {
            chn[i].setDepth(depth * (1 - 0.25 * i));
            chn[i].setFeedback(nat(paramFeedback));
        }
    }
    if (fstb::util::takeFlag(flagWaveform, force))
    {
        for (FlanchoChn& c : chn)
            c.setWaveform(natInt(paramWaveform), nat(paramShape));
    }
    if (fstb::util::takeFlag(flagVoices, force))
    {
        for (FlanchoChn& c : chn)
            c.setNbrVoices(natInt(paramNbrVoices));
    }
    if (fstb::util::takeFlag(flagPhaseSet, force))
    {
        // A phase of 1 would wrap to 0; the cap keeps the top of the range at the end of the
        // cycle.
        const double p = std::min(0.999, nat(paramPhaseSet));
        for (FlanchoChn& c : chn)
            c.setPhase(p);
    }
    if (fstb::util::takeFlag(flagMix, force))
    {
        mix = float(nat(paramMix));
        for (FlanchoChn& c : chn)
            c.setSubtract(natOn(paramMixMode));
    }
}

void Flancho::clearBuffers()
{
    for (int i = 0; i < 2; ++i)
    {
        chn[i].clearBuffers();
        up[i].clearBuffers();
        down[i].clearBuffers();
    }
}

void Flancho::render(const EffectBlock& b)
{
    const auto& kernels = dsp::mix::MixTable::gen;
    if (b.silenceWithoutSource())
        return;
    if (b.first)
    {
        if (b.nbrDstChn != lastNbrDst)
        {
            // Spread the channels' sweeps over a quarter cycle.
            const int count = b.nbrDstChn;
            // Two outputs get offsets 0 and 0.25, four get 0 and about 0.083, and a single output
            // gets 0, which also avoids dividing by 0.
            for (int i = 0; i < 2; ++i)
                chn[i].setChannelPhase(count > 1 ? i * 0.25 / double(count - 1) : 0.0);
        }
        lastNbrSrc = b.nbrSrcChn;
        lastNbrDst = b.nbrDstChn;
    }

    const int m = b.nbrSpl;
    const int nbrOut = std::min(b.nbrDstChn, 2);
    int upsampled = -1; // the input channel whose 4x version the buffer holds
    // The right channel first: with one input written in place by the left output, it still
    // reads the input.
    for (int j = nbrOut - 1; j >= 0; --j)
    {
        const int s = std::min(j, b.nbrSrcChn - 1);
        const float* const in = b.src[s];
        if (!ovrspl)
        {
            chn[j].process(buf4xOut.data(), in, m);
            kernels.crossfadeRamped(b.dst[j], in, buf4xOut.data(), m, mixBeg, mix);
            continue;
        }
        const int m4 = m * ovrsplFactor;
        // When both outputs use the same input, the right pass has already upsampled it and the
        // left pass reuses the buffer.
        if (s != upsampled)
        {
            up[j].processBlock(buf4xIn.data(), in, m);
            upsampled = s;
        }
        chn[j].process(buf4xOut.data(), buf4xIn.data(), m4);
        // The dry signal is taken at 4x as well, so dry and wet go through the same resampling
        // filters and stay aligned when mixed.
        kernels.crossfadeRamped(buf4xOut.data(), buf4xIn.data(), buf4xOut.data(), m4, mixBeg, mix);
        down[j].processBlock(b.dst[j], buf4xOut.data(), m);
    }
    for (int c = 2; c < b.nbrDstChn; ++c)
        kernels.copy1Chn(b.dst[c], b.dst[0], m);
}

} // namespace mfx::pi::flancho
