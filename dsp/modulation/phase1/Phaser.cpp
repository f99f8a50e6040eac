/*
 * Blends the dry signal with the shifted copies made by one or two PhaserVoice objects. A
 * parameter change raises its group flag and, through it, the root flag; updateParams hands the
 * raised groups to both voices, and render then routes inputs, voices and outputs by channel count
 * and stereo mode. The voices share the oscillator buffer that resetDsp allocates, so they must
 * run one after the other, each refilling it before reading.
 */
#include "dsp/modulation/phase1/Phaser.h"

#include "dsp/framework/mix/MixTable.h"

#include <algorithm>

namespace mfx::pi::phase1
{

namespace
{

EffectForm chunked()
{
    EffectForm f;
    f.ramps = EffectForm::Ramps::perChunk;
    // The voices glide feedback level, colour and phase offset over one process call, so the chunk
    // length is also the glide time: 64 samples last about 1.45 ms at 44.1 kHz.
    f.chunk = 64;
    f.channels = EffectForm::Channels::own; // a mono input gives two shifted outputs
    return f;
}

} // namespace

Phaser::Phaser(piapi::HostInterface& host) : EffectShell(host, chunked())
{
    // Natural values in parameter index order. The Q of 0.1 lies under the 0.101 threshold in
    // setBandPass, so the band-pass starts switched off, and the all-pass delay of 0 gives no
    // cells.
    const double defaults[PhaserDesc::nbrParam] = {2,   0,   0, 0, 0.5, 0, 0,   0,
                                                   640, 0.1, 0, 0, 0,   0, -0.5};
    for (int i = 0; i < PhaserDesc::nbrParam; ++i)
        setDefaultNat(i, defaults[i]);
    for (int p : {paramSpeed, paramDepth, paramOffset, paramHold, paramDirection})
        observe(p, flagA);
    for (int p : {paramFeedback, paramColour})
        observe(p, flagB);
    for (int p : {paramBpFreq, paramBpQ})
        observe(p, flagC);
    for (int p : {paramMix, paramMonoMix, paramStereoMix})
        observe(p, flagD);
    observe(paramPhaseSet, flagE);
    for (int p : {paramApDelay, paramApCoef})
        observe(p, flagF);
    for (auto* f : {&flagA, &flagB, &flagC, &flagD, &flagE, &flagF})
        f->addObserver(flagRoot);
}

int Phaser::resetDsp(int maxBlockLen)
{
    for (auto* f : {&flagA, &flagB, &flagC, &flagD, &flagE, &flagF})
        f->set();
    // Rounding up to a multiple of four floats keeps each segment on a 16-byte boundary: 61
    // becomes 64.
    stride = (maxBlockLen + 3) & ~3;
    mixBuf.assign(size_t(4 * stride), 0.0f);
    oscBuf.assign(size_t(4 * stride), 0.0f);
    for (PhaserVoice& v : voices)
        v.reset(sampleFreq, oscBuf.data(), stride);
    clearBuffers();
    // The parameters reach the voices at the first chunk: every group is raised.
    return 0;
}

void Phaser::updateParams(bool force)
{
    // The root flag stands for all six groups, so a chunk without changes costs a single test.
    if (!flagRoot.isSet() && !force)
        return;
    flagRoot.clear();
    if (fstb::util::takeFlag(flagA, force))
    {
        for (PhaserVoice& v : voices)
        {
            v.setSpeed(float(nat(paramSpeed)), natInt(paramDirection) != 0, natOn(paramHold),
                       float(nat(paramOffset)));
            v.setDepth(natInt(paramDepth));
        }
    }
    if (fstb::util::takeFlag(flagB, force))
    {
        for (PhaserVoice& v : voices)
            v.setFeedback(float(nat(paramFeedback)), float(nat(paramColour)));
    }
    if (fstb::util::takeFlag(flagC, force))
    {
        for (PhaserVoice& v : voices)
            v.setBandPass(float(nat(paramBpFreq)), float(nat(paramBpQ)));
    }
    if (fstb::util::takeFlag(flagD, force))
    {
        mix = float(nat(paramMix));
        monoMixed = natOn(paramMonoMix);
        stereoMode = std::clamp(natInt(paramStereoMix), 0, 2);
    }
    if (fstb::util::takeFlag(flagE, force))
    {
        for (PhaserVoice& v : voices)
            v.setPhaseSet(float(nat(paramPhaseSet)));
    }
    if (fstb::util::takeFlag(flagF, force))
    {
        for (PhaserVoice& v : voices)
            v.setAllPassDelay(float(nat(paramApDelay)), float(nat(paramApCoef)));
    }
}

void Phaser::clearBuffers()
{
    for (PhaserVoice& v : voices)
        v.clearBuffers();
    // With both ends equal, the first chunk after a clear starts at the current mix instead of
    // ramping to it.
    mixPrev = mix;
}

void Phaser::render(const EffectBlock& b)
{
    const auto& mx = dsp::mix::MixTable::gen;
    const int n = b.nbrSpl;
    // No voice runs on this path, so the LFO accumulators stand still.
    if (b.nbrSrcChn <= 0 || b.nbrDstChn <= 0)
    {
        for (int c = 0; c < b.nbrDstChn; ++c)
            mx.clear(b.dst[c], n);
        return;
    }
    if (b.first && isJumpRequested())
        mixPrev = mix;

    float* const avg = mixBuf.data();
    float* const sMinus = avg + stride;
    float* const sPlus = avg + 2 * stride;
    float* const discard = avg + 3 * stride;
    const bool twoIn = b.nbrSrcChn >= 2;
    const bool twoOut = b.nbrDstChn >= 2;

    // Dry part.
    for (int c = 0; c < std::min(b.nbrDstChn, 2); ++c)
    {
        // A mono input supplies the dry part of both outputs. The dry gain 1 - mix and the wet
        // gain mix ramp together over the chunk, each from its value at the end of the previous
        // one.
        const float* in = b.src[c < b.nbrSrcChn ? c : 0];
        mx.copy1ChnAuto(b.dst[c], in, n, 1 - mixPrev, 1 - mix);
    }

    // Wet part: S- is the copy shifted down, S+ the one shifted up.
    const auto addWet = [&](float* d, const float* s, float w)
    { mx.mix1ChnAuto(d, s, n, mixPrev * w, mix * w); };
    if (!twoOut)
    {
        voices[0].process(sMinus, monoMixed ? sPlus : discard, b.src[0], n);
        addWet(b.dst[0], sMinus, 1);
        if (monoMixed)
            addWet(b.dst[0], sPlus, 1);
    }
    else if (!twoIn || stereoMode == Stereo_SPAT_MIX)
    {
        const float* src = b.src[0];
        if (twoIn)
        {
            // Halving the sum keeps two equal inputs at their own level.
            mx.copySumScaled(avg, b.src[0], b.src[1], n, 0.5f);
            src = avg;
        }
        voices[0].process(sMinus, sPlus, src, n);
        addWet(b.dst[0], sMinus, 1);
        addWet(b.dst[1], sPlus, 1);
    }
    else if (stereoMode == Stereo_SPAT_SEP)
    {
        // Each input has its own voice, and the copy that is not wanted lands in the discard
        // segment.
        voices[0].process(sMinus, discard, b.src[0], n);
        addWet(b.dst[0], sMinus, 1);
        voices[1].process(discard, sPlus, b.src[1], n);
        addWet(b.dst[1], sPlus, 1);
    }
    else
    {
        for (int c = 0; c < 2; ++c)
        {
            voices[c].process(sMinus, monoMixed ? sPlus : discard, b.src[c], n);
            // A lone S- gets weight 2, the same total weight as S- and S+ at 1 each when they are
            // summed.
            addWet(b.dst[c], sMinus, monoMixed ? 1.0f : 2.0f);
            if (monoMixed)
                addWet(b.dst[c], sPlus, 1);
        }
    }
    // Further outputs repeat the first one, so this has to follow the wet mixing.
    for (int c = 2; c < b.nbrDstChn; ++c)
        mx.copy1Chn(b.dst[c], b.dst[0], n);
    mixPrev = mix;
}

} // namespace mfx::pi::phase1
