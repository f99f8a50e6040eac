/*
 * Each block passes through two reflection stages, one shared tank and a final mix, and the
 * working buffers P, E and T all belong to the reflection stages. A parameter change raises the
 * flag of its group, and updateParams turns raised groups into stage settings and level targets,
 * which render reaches by a ramp over one block. A reset goes in a fixed order: sample rates, then
 * a forced parameter update, then clearBuffers, because the last step jumps the levels to the
 * targets the update has just set.
 */
#include "dsp/modulation/verb2/Platitude.h"

#include "dsp/framework/mix/MixTable.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::verb2
{

Platitude::Platitude(piapi::HostInterface& host)
    : EffectShell(host,
                  []
                  {
                      EffectForm f;
                      f.channels = EffectForm::Channels::own;
                      return f;
                  }())
{
    // In the order of the parameter indices and in natural units: levels are linear gains (0.1 is
    // -20 dB) and times are seconds.
    const double defaults[PlatitudeDesc::nbrParam] = {1,     0.31622776601683794,
                                                      0.1,   0.025,
                                                      16,    0.25,
                                                      0.1,   1,
                                                      80,    20480,
                                                      1,     0.5,
                                                      1,     0,
                                                      1,     2.5,
                                                      40960, 1,
                                                      0,     0};
    for (int i = 0; i < PlatitudeDesc::nbrParam; ++i)
        setDefaultNat(i, defaults[i]);
    // Each group is a closed range of consecutive indices, and together they cover 0 to 19 without
    // a gap. A parameter added or moved must stay inside the range of its group, or its changes
    // raise the wrong flag.
    const struct
    {
        fstb::util::NotificationFlagCascadeSingle* flag;
        int first, last;
    } groups[] = {{&flagLevels, paramDry, paramDiffuse},
                  {&flagEarly, paramPredelay, paramEarlyDepth},
                  {&flagInput, paramInLowCut, paramInDiffusion},
                  {&flagTankDecay, paramDecay, paramPitchMode},
                  {&flagTankFilter, paramTankLowCut, paramTankDiffusion},
                  {&flagFreezeFlush, paramFreeze, paramFlush}};
    for (const auto& g : groups)
    {
        for (int p = g.first; p <= g.last; ++p)
            observe(p, *g.flag);
        // Chaining the group flags to the master lets updateParams leave after one test when
        // nothing has changed.
        g.flag->addObserver(flagMaster);
    }
    for (int p : {paramDry, paramEarly, paramDiffuse})
        setRampTime(p, 0.01);
    dsp::mix::MixTable::ensureScalar();
}

int Platitude::resetDsp(int maxBlockLen)
{
    invSampleFreq = float(1.0 / sampleFreq);
    tank.reset(sampleFreq);
    for (FieldCeiling& c : ceilings)
        c.setSampleFreq(sampleFreq);
    for (EarlyReflections& e : early)
        e.reset(sampleFreq, maxBlockLen);
    for (fstb::util::NotificationFlagCascadeSingle* f :
         {&flagLevels, &flagEarly, &flagInput, &flagTankFilter, &flagTankDecay, &flagFreezeFlush})
        f->set();
    // Has to follow the rate changes above, since the predelay in samples and the band limits are
    // worked out from sampleFreq, and precede clearBuffers, which copies the level targets.
    updateParams(true);
    clearBuffers();
    return 0;
}

void Platitude::updateParams(bool force)
{
    if (!flagMaster.isSet() && !force)
        return;
    flagMaster.clear();
    // Cut-offs are capped just under half the sample rate. At 44100 Hz the cap is about 22045 Hz,
    // so an input high cut of 20480 Hz is kept while a tank high cut of 40960 Hz is lowered to the
    // cap.
    const double top = 0.4999 * sampleFreq;
    if (fstb::util::takeFlag(flagLevels, force))
    {
        levels[Level_DRY].target = float(nat(paramDry));
        levels[Level_EARLY].target = float(nat(paramEarly));
        levels[Level_DIFFUSE].target = float(nat(paramDiffuse));
    }
    if (fstb::util::takeFlag(flagEarly, force))
    {
        // Seconds to whole samples: 0.025 s at 48000 Hz gives 1200.
        const int predelay = int(std::lround(nat(paramPredelay) * sampleFreq));
        for (int c = 0; c < 2; ++c)
        {
            early[c].setTaps(c, natInt(paramNbrTaps), nat(paramEarlyDuration), nat(paramEarlyDecay),
                             1.0);
            early[c].setPredelay(predelay);
        }
        // Placed after the loop so that both channels already have their new taps when channel 1
        // is blended with channel 0.
        early[1].blendWith(early[0], nat(paramEarlyDepth));
    }
    if (fstb::util::takeFlag(flagInput, force))
    {
        tank.setOutputBand(std::min(top, nat(paramInLowCut)), std::min(top, nat(paramInHighCut)));
        tank.setInputDiffusion(float(nat(paramInDiffusion)));
    }
    if (fstb::util::takeFlag(flagTankFilter, force))
    {
        tank.setDampingBand(std::min(top, nat(paramTankLowCut)),
                            std::min(top, nat(paramTankHighCut)));
        tank.setTankDiffusion(float(nat(paramTankDiffusion)));
    }
    if (fstb::util::takeFlag(flagTankDecay, force))
    {
        tank.setDecay(float(nat(paramDecay)));
        tank.setRoomSize(float(nat(paramRoomSize)));
        tank.setPitch(float(nat(paramPitch)), natInt(paramPitchMode) != 0);
    }
    if (fstb::util::takeFlag(flagFreezeFlush, force))
    {
        tank.setFreeze(natInt(paramFreeze) != 0);
        // flushLatch remembers the last value seen, so a Flush left On empties the tank once, and
        // later changes of Freeze do not repeat it.
        const bool flush = natInt(paramFlush) != 0;
        if (flush && !flushLatch)
            tank.flush();
        flushLatch = flush;
    }
}

void Platitude::clearBuffers()
{
    tank.clearBuffers();
    for (EarlyReflections& e : early)
        e.clearBuffers();
    for (LevelRamp& l : levels)
        l.jumpToTarget();
    for (FieldCeiling& c : ceilings)
        c.clearBuffers();
    flushLatch = false;
}

void Platitude::FieldCeiling::setSampleFreq(double fs)
{
    // Per-sample factor that takes the peak down by 1/e in releaseTime: at 48000 Hz it is
    // exp(-1/4800), about 0.99979.
    release = float(std::exp(-1.0 / (releaseTime * fs)));
}

void Platitude::FieldCeiling::process(float x[], int n)
{
    for (int i = 0; i < n; ++i)
    {
        // The peak is updated before the gain is taken, so env is at least |x[i]| and the result
        // cannot exceed the ceiling. A sample of 25 sets env to 25 and comes out as 10; a
        // following 5 still meets a gain of about 0.4 and comes out near 2.
        env = std::max(std::fabs(x[i]), env * release);
        if (env > ceiling)
            x[i] *= ceiling / env;
    }
    // In silence the peak would decay into denormal numbers, which are slow on many processors.
    if (env < 1e-20f)
        env = 0;
}

void Platitude::render(const EffectBlock& b)
{
    const auto& mix = dsp::mix::MixTable::gen;
    const int n = b.nbrSpl;
    if (b.silenceWithoutSource())
        return;
    // Each ramp starts where the one of the previous block ended, so the gain stays continuous
    // across blocks. A target changed several times between two blocks gives a single ramp to its
    // latest value.
    for (LevelRamp& l : levels)
    {
        l.prev = l.cur;
        l.cur = l.target;
        if (b.first && isJumpRequested())
            l.prev = l.cur; // no glide from the values before the jump
    }
    const float dry0 = levels[Level_DRY].prev, dry1 = levels[Level_DRY].cur;
    const float er0 = levels[Level_EARLY].prev, er1 = levels[Level_EARLY].cur;
    const float df0 = levels[Level_DIFFUSE].prev, df1 = levels[Level_DIFFUSE].cur;

    const int nbrOut = std::min(b.nbrDstChn, 2);
    // Outputs beyond the last source channel read that last channel, so a mono source feeds both
    // sides. This needs at least one source channel.
    const auto input = [&](int i) { return b.src[std::min(i, b.nbrSrcChn - 1)]; };
    for (int i = 0; i < nbrOut; ++i)
        early[i].process(early[i].bufP(), early[i].bufE(), input(i), n);
    if (nbrOut == 1)
    {
        // Channel 1 runs no reflection stage: the tank's second input and the mono mix read
        // silence.
        mix.clear(early[1].bufP(), n);
        mix.clear(early[1].bufE(), n);
    }
    // The tank is fed by the predelayed input plus the reflections, so the Early level also
    // changes how strongly the diffuse field is excited. The sum is made in P, which leaves E
    // intact for the output mix.
    for (EarlyReflections& e : early)
        mix.mix1ChnRamped(e.bufP(), e.bufE(), n, er0, er1);
    tank.process(early[0].bufT(), early[1].bufT(), early[0].bufP(), early[1].bufP(), n);

    // The diffuse field at its level, within its ceiling.
    if (nbrOut == 2)
    {
        for (int i = 0; i < 2; ++i)
        {
            mix.scale1ChnRamped(early[i].bufT(), n, df0, df1);
            ceilings[i].process(early[i].bufT(), n);
        }
    }
    else
    {
        // A mono output takes half the sum of both tank outputs. The ceiling comes after the sum,
        // so it limits what is really heard and one limiter is enough.
        float* const t = early[0].bufT();
        mix.scale1ChnRamped(t, n, df0 * 0.5f, df1 * 0.5f);
        mix.mix1ChnRamped(t, early[1].bufT(), n, df0 * 0.5f, df1 * 0.5f);
        ceilings[0].process(t, n);
    }

    if (nbrOut == 2)
    {
        // The right output first: a left output written in place of the only input must not
        // change what the right one reads.
        for (int i = 1; i >= 0; --i)
        {
            float* const out = b.dst[i];
            mix.copy1ChnRamped(out, input(i), n, dry0, dry1);
            mix.mix1ChnRamped(out, early[i].bufE(), n, er0, er1);
            mix.mix1Chn(out, early[i].bufT(), n);
        }
    }
    else
    {
        float* const out = b.dst[0];
        mix.copy1ChnRamped(out, input(0), n, dry0, dry1);
        mix.mixSumRamped(out, early[0].bufE(), early[1].bufE(), n, er0 * 0.5f, er1 * 0.5f);
        mix.mix1Chn(out, early[0].bufT(), n);
    }
    for (int i = 0; i < nbrOut; ++i)
        early[i].useHighPass().process(b.dst[i], n);
    // Further outputs repeat channel 0, and are copied last so that they get the finished signal,
    // high-pass included.
    for (int c = 2; c < b.nbrDstChn; ++c)
        mix.copy1Chn(b.dst[c], b.dst[0], n);
}

} // namespace mfx::pi::verb2
