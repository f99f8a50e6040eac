/*
 * Runs up to eight tuned feedback combs on the same input and sums the active ones into a chord.
 * Parameter changes raise flags, which updateParams() turns into slot settings; a slot converts
 * its pitch to a loop frequency and feedback only when it next processes or clears. The slots
 * share one input scratch buffer and the work buffers, all owned by the effect, so they have to
 * run one after another. Tuning and input gain glide over one block, whereas the output gain has a
 * ramp of its own that can span several.
 */
#include "dsp/shaping/hcomb/HyperComb.h"

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/mix/MixTable.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::hcomb
{

namespace
{

// The input gain sqrt(1 - g^2) holds the ringing energy steady across decays; this floor keeps
// the long decays, whose gain tends to 0, audible.
constexpr float inputGainFloor = 0.09375f;
// The feedback that falls by 2^-10 (60 dB) over the duration, never below 2^-10 per period.
constexpr float decayOctaves = 10;

constexpr int roundUp4(int n)
{
    return (n + 3) & ~3;
}

constexpr int defaultNotes[HyperComb::nbrVoices] = {48, 52, 55, 59, 60, 62, 67, 72};

} // namespace

// ---- Loop filter ----

HyperCombLoopFilter HyperCombLoopFilter::design(float freq, float reso, float damp, float fs)
{
    // Shelf gain at the top of the band. The fourth power makes damping set in late: 0.5 still
    // gives 0.9375, while 1 gives 0.
    const float d = 1 - damp * damp * damp * damp;
    // The shelf's squared gain at its corner is (d^2 + 1) / 2; e is the inverse of that, so v can
    // make up for the loss there.
    const float e = 2 / (d * d + 1);
    const float l = dsp::fastExp2(-2 * reso * reso);
    // Lowers the skirts as the peak grows. With reso 0, l and v are both 1 and the peak section
    // passes its input unchanged. With reso 1 and damp 0.5, l is 0.25 and v about 0.51, so the
    // centre rises to v / l, about 2; the limiter in the channel then has to hold the loop down.
    const float v = std::min(1.0f, std::sqrt(l * std::sqrt(e)));
    // The lower bound keeps the cotangent finite at very low frequencies, the upper one keeps k
    // positive when the cutoff comes near or passes Nyquist.
    const float k = dsp::fastCot(std::clamp(freq / fs, 1e-6f, 0.49f));
    const float k2 = k * k;

    HyperCombLoopFilter f;
    // Peak: v (s^2 + s + 1) / (s^2 + l s + 1), bilinear.
    const float invN = 1 / (k2 + l * k + 1);
    f.b0 = v * (k2 + k + 1) * invN;
    f.b1 = 2 * v * (1 - k2) * invN;
    f.b2 = v * (k2 - k + 1) * invN;
    f.a1 = 2 * (1 - k2) * invN;
    f.a2 = (k2 - l * k + 1) * invN;
    // Shelf: (d s + 1) / (s + 1), unity at DC and d at the top.
    const float invK1 = 1 / (k + 1);
    f.sb0 = (d * k + 1) * invK1;
    f.sb1 = (1 - d * k) * invK1;
    f.sa1 = (1 - k) * invK1;
    return f;
}

void HyperCombLoopFilter::loadInto(HyperCombChannel& c) const
{
    // Only coefficients are written; the filter history stays, so a ringing comb carries on
    // through a filter change.
    c.loopBiquad.b0 = b0;
    c.loopBiquad.b1 = b1;
    c.loopBiquad.b2 = b2;
    c.loopBiquad.a1 = a1;
    c.loopBiquad.a2 = a2;
    c.opB0 = sb0;
    c.opB1 = sb1;
    c.opA1 = sa1;
}

// ---- Slot ----

void HyperCombSlot::reset(float rate, float* inputBuf)
{
    fs = rate;
    input = inputBuf;
    for (HyperCombChannel& c : comb)
    {
        // The rate goes first because setLimiter() derives its smoothing coefficient from it. The
        // threshold is the level squared, as it is compared with a power.
        c.setSampleFreq(fs);
        c.setMinFreq(minFreq);
        c.setLimiter(limiterTime, limiterLevel, limiterLevel * limiterLevel);
    }
    updatePitch();
    const HyperCombLoopFilter lf = HyperCombLoopFilter::design(lfFreq, lfReso, lfDamp, fs);
    for (HyperCombChannel& c : comb)
        lf.loadInto(c);
    filterDirty = false;
    // A running gain glide starts over at the new length.
    if (remaining > 0)
        setGainTarget(gainTarget);
    clearBuffers();
}

void HyperCombSlot::setLoopFilter(float freq, float reso, float damp, const HyperCombLoopFilter& lf)
{
    lfFreq = freq;
    lfReso = reso;
    lfDamp = damp;
    for (HyperCombChannel& c : comb)
        lf.loadInto(c);
    filterDirty = false;
}

void HyperCombSlot::setTuning(float p, float dur, bool neg)
{
    pitch = p;
    duration = dur;
    negTuning = neg;
    // The conversion waits for the next processBlock() or clearBuffers(), so several changes in a
    // row cost one. An inactive voice keeps its change pending.
    pitchDirty = true;
}

void HyperCombSlot::setGainTarget(float target)
{
    gainTarget = target;
    remaining = gainRampLen;
    // Starts from the current gain, so a new target in the middle of a glide causes no jump. Going
    // from 0 to 1 takes steps of 1/64.
    gainStep = (target - gainCur) * (1.0f / gainRampLen);
}

void HyperCombSlot::updatePitch()
{
    // Note 69 is 440 Hz and 12 semitones double it, so note 48 gives about 130.8 Hz.
    float f = 440 * dsp::fastExp2((pitch - 69) * (1.0f / 12));
    // Negative feedback rings at half the loop frequency: a loop of half the period keeps the
    // note.
    if (negTuning)
        f *= 2;
    combFreq = std::clamp(f, minFreq, maxFreq);
    // Octaves lost per trip round the loop. At 200 Hz and 1 s there are 200 trips, so each loses
    // 0.05 octave and g is about 0.966. At 20 Hz and 0.01 s the quotient would be -50 and is held
    // at -10.
    const float o = std::max(-decayOctaves / (combFreq * duration), -decayOctaves);
    const float g = dsp::fastExp2(o);
    feedback = negTuning ? -g : g;
    // The max() keeps the root's argument from going negative should the approximated g land above
    // 1.
    const float s = std::sqrt(std::max(0.0f, 1 - g * g));
    // Blends from the floor to 1 as s goes from 0 to 1; for g = 0.966, s is about 0.26 and the
    // gain about 0.33.
    inGain = s + (1 - s) * inputGainFloor;
    pitchDirty = false;
}

void HyperCombSlot::loadTuning()
{
    for (HyperCombChannel& c : comb)
    {
        c.setFreq(combFreq);
        c.setCombGain(feedback);
        // setFreq() and setCombGain() only store their values; this call works both into the tap
        // position and weights, so it comes last.
        c.setDelay();
    }
}

void HyperCombSlot::processBlock(float* const dst[], const float* const src[], int n, int nbrChn)
{
    if (pitchDirty)
        updatePitch();
    if (filterDirty)
        setLoopFilter(lfFreq, lfReso, lfDamp,
                      HyperCombLoopFilter::design(lfFreq, lfReso, lfDamp, fs));
    const auto& mix = dsp::mix::MixTable::gen;
    const bool glide = feedback != prevFeedback || combFreq != prevCombFreq;
    const float invN = 1.0f / float(n);
    // The extra sample matches HyperCombChannel::setDelay(), so a glide begins and ends exactly
    // where the fixed delay sits.
    const float delayBeg = fs / prevCombFreq + 1;
    const float delayEnd = fs / combFreq + 1;
    for (int c = 0; c < nbrChn; ++c)
    {
        mix.copy1ChnRamped(input, src[c], n, prevInGain, inGain);
        if (glide)
        {
            // Built anew for each channel because processSampleMod() advances it; both channels
            // thus glide over the same path.
            CombRamp r{prevFeedback, (feedback - prevFeedback) * invN, delayBeg,
                       (delayEnd - delayBeg) * invN};
            for (int i = 0; i < n; ++i)
                dst[c][i] = comb[c].processSampleMod(r, input[i]);
        }
        else
            comb[c].processBlock(dst[c], input, n);
    }
    if (glide)
        loadTuning();
    prevInGain = inGain;
    prevFeedback = feedback;
    prevCombFreq = combFreq;
}

void HyperCombSlot::advanceGain(int n)
{
    gainStart = gainCur;
    if (remaining > 0)
    {
        // From 0 to 1 in blocks of 48, the first call leaves 16 samples and a gain of 0.75; the
        // second passes the end and snaps to the target, which discards the overshoot. A block
        // longer than the ramp glides over its whole length.
        remaining -= n;
        gainCur += float(n) * gainStep;
        if (remaining < 1)
        {
            gainCur = gainTarget;
            remaining = 0;
            gainStep = 0;
        }
    }
}

void HyperCombSlot::clearBuffers()
{
    // A tuning still pending is applied now, so that nothing glides right after a clear.
    if (pitchDirty)
        updatePitch();
    loadTuning();
    for (HyperCombChannel& c : comb)
        c.clearBuffers();
    prevInGain = inGain;
    prevFeedback = feedback;
    prevCombFreq = combFreq;
    // The gain goes straight to its target, so the first block after a clear has no fade-in.
    gainStart = gainCur = gainTarget;
    remaining = 0;
    gainStep = 0;
}

// ---- Effect ----

EffectForm HyperComb::form()
{
    EffectForm f;
    // Parameter changes only: a jump or clear request would cut the ringing chord.
    f.events = EffectForm::Events::paramsOnly;
    return f;
}

HyperComb::HyperComb(piapi::HostInterface& host) : EffectShell(host, form())
{
    setDefaultNat(paramTune, 0);
    setDefaultNat(paramDuration, 1);
    setDefaultNat(paramVolume, 1);
    setDefaultNat(paramFltFreq, 4000);
    setDefaultNat(paramFltReso, 0);
    setDefaultNat(paramFltDamp, 0.5);
    for (int p : {paramTune, paramDuration})
        observe(p, flagTune);
    for (int p : {paramFltFreq, paramFltReso, paramFltDamp})
        observe(p, flagFilter);
    observe(paramVolume, flagVolume);
    for (int v = 0; v < nbrVoices; ++v)
    {
        const int base = HyperCombDesc::voiceParamIndex(v);
        setDefaultNat(base + voicePolarity, v == 0 ? polarityPos : polarityOff);
        setDefaultNat(base + voiceNote, defaultNotes[v]);
        setDefaultNat(base + voiceFinetune, 0);
        setDefaultNat(base + voiceDurMult, 1);
        setDefaultNat(base + voiceGain, 1);
        // Polarity shares the pitch flag because negative feedback changes the loop frequency as
        // well as the sign.
        for (int o : {voicePolarity, voiceNote, voiceFinetune, voiceDurMult})
            observe(base + o, slotFlags[v].pitch);
        observe(base + voiceGain, slotFlags[v].gain);
    }
}

int HyperComb::resetDsp(int maxBlockLen)
{
    fs = float(getSampleFreq());
    const size_t len = size_t(roundUp4(maxBlockLen));
    // Sized before the slots are reset: they keep the pointer from input.data(), which a later
    // reallocation would leave dangling.
    input.assign(len, 0.0f);
    for (Buffer& w : work)
        w.assign(len, 0.0f);
    for (auto* f : {&flagTune, &flagFilter, &flagVolume})
        f->set();
    for (int v = 0; v < nbrVoices; ++v)
    {
        slots[v].reset(fs, input.data());
        slotFlags[v].pitch.set();
        slotFlags[v].gain.set();
    }
    updateParams(true);
    clearBuffers();
    return 0;
}

void HyperComb::updateParams(bool force)
{
    // Kept for the voice loop below, where a change of the global tune or duration retunes each
    // voice from its stored values.
    const bool tuneChanged = fstb::util::takeFlag(flagTune, force);
    if (tuneChanged)
    {
        tune = float(nat(paramTune));
        duration = float(nat(paramDuration));
    }
    if (fstb::util::takeFlag(flagFilter, force))
    {
        const float freq = float(nat(paramFltFreq));
        const float reso = float(nat(paramFltReso));
        const float damp = float(nat(paramFltDamp));
        const HyperCombLoopFilter lf = HyperCombLoopFilter::design(freq, reso, damp, fs);
        for (HyperCombSlot& s : slots)
            s.setLoopFilter(freq, reso, damp, lf);
    }
    const bool volumeChanged = fstb::util::takeFlag(flagVolume, force);
    if (volumeChanged)
        volume = float(nat(paramVolume));

    for (int v = 0; v < nbrVoices; ++v)
    {
        HyperCombSlot& s = slots[v];
        const int base = HyperCombDesc::voiceParamIndex(v);
        const bool pitchChanged = fstb::util::takeFlag(slotFlags[v].pitch, force);
        if (pitchChanged)
        {
            s.note = float(nat(base + voiceNote));
            s.finetune = float(nat(base + voiceFinetune));
            const int pol = natInt(base + voicePolarity);
            s.active = pol >= polarityPos;
            s.negative = pol == polarityNeg;
            s.durMult = float(nat(base + voiceDurMult));
        }
        // Note 60, finetune 0.5 and tune -12 sum to 48.5.
        if (pitchChanged || tuneChanged)
            s.setTuning(s.note + s.finetune + tune, s.durMult * duration, s.negative);
        const bool gainChanged = fstb::util::takeFlag(slotFlags[v].gain, force);
        if (gainChanged)
            s.gain = float(nat(base + voiceGain));
        if (gainChanged || volumeChanged)
            s.setGainTarget(s.gain * volume);
    }
}

void HyperComb::clearBuffers()
{
    for (HyperCombSlot& s : slots)
        s.clearBuffers();
}

void HyperComb::render(const EffectBlock& b)
{
    const int nbrChn = std::min(b.nbrChn(), int(HyperCombSlot::nbrChannels));
    const int n = b.nbrSpl;
    const auto& mix = dsp::mix::MixTable::gen;
    float* const w[HyperCombSlot::nbrChannels] = {work[0].data(), work[1].data()};
    // The first active voice overwrites the output and the later ones add to it, which spares a
    // clear beforehand.
    bool first = true;
    for (HyperCombSlot& s : slots)
    {
        if (!s.active)
            continue;
        s.processBlock(w, b.src, n, nbrChn);
        // Comes before the mix, so that getGainStart() and getGain() are the ends of this block's
        // ramp.
        s.advanceGain(n);
        for (int c = 0; c < nbrChn; ++c)
        {
            if (first)
                mix.copy1ChnRamped(b.dst[c], w[c], n, s.getGainStart(), s.getGain());
            else
                mix.mix1ChnRamped(b.dst[c], w[c], n, s.getGainStart(), s.getGain());
        }
        first = false;
    }
    // With no voice active nothing has written the output yet, so it is filled with silence.
    if (first)
        for (int c = 0; c < nbrChn; ++c)
            std::fill(b.dst[c], b.dst[c] + n, 0.0f);
}

} // namespace mfx::pi::hcomb
