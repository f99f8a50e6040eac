#pragma once

#include "engine/units/FxBinding.h"
#include "engine/units/adapters/FxPluginAdapter.h"

// The effects that the adapter types name in their rows.
#include "dsp/freeze/vfreeze/VelvetFreeze.h"
#include "dsp/modulation/dly1/Delay.h"
#include "dsp/modulation/flancho/Flancho.h"
#include "dsp/modulation/freqsh/FrequencyShifter.h"
#include "dsp/modulation/fv/Freeverb.h"
#include "dsp/modulation/phase1/Phaser.h"
#include "dsp/modulation/phase2/Phaser2.h"
#include "dsp/modulation/psh1/PitchShift1.h"
#include "dsp/modulation/smood/SkoolMood.h"
#include "dsp/modulation/trem1/Tremolo.h"
#include "dsp/modulation/tremh/HarmTrem.h"
#include "dsp/modulation/verb2/Platitude.h"
#include "dsp/shaping/colorme/ColorMe.h"
#include "dsp/shaping/cpx/Compex.h"
#include "dsp/shaping/dclip/DiodeClipper.h"
#include "dsp/shaping/dist1/DistoSimple.h"
#include "dsp/shaping/dist2/Disto2x.h"
#include "dsp/shaping/dist3/Dist3.h"
#include "dsp/shaping/distapf/DistApf.h"
#include "dsp/shaping/distpwm/DistoPwm.h"
#include "dsp/shaping/distpwm2/DistoPwm2.h"
#include "dsp/shaping/dtone1/DistTone.h"
#include "dsp/shaping/hcomb/HyperComb.h"
#include "dsp/shaping/lpfs/Squeezer.h"
#include "dsp/shaping/moog1/MoogLpf.h"
#include "dsp/shaping/nzbl/NoiseBleach.h"
#include "dsp/shaping/nzcl/NoiseChlorine.h"
#include "dsp/shaping/spkem/SpeakerEmu.h"
#include "dsp/shaping/wah1/Wah.h"
#include "dsp/shaping/wah2/Wah2.h"

#include <memory>
#include <type_traits>
#include <utility>

// The effect of an adapter type whose effect is not part of the build yet: the adapter holds no
// effect and passes the audio through.
class FxNoEffect;

namespace fxbind
{
template <class Effect, class = void> struct HasOutputDelay : std::false_type
{
};
template <class Effect>
struct HasOutputDelay<Effect, std::void_t<decltype(std::declval<const Effect&>().getOutputDelay())>>
    : std::true_type
{
};

template <class Effect, class = void> struct HasPhaseDry : std::false_type
{
};
template <class Effect>
struct HasPhaseDry<Effect, std::void_t<decltype(std::declval<const Effect&>().getPhaseDry(0))>>
    : std::true_type
{
};

// What a unit's adapter asks its effect: the dry signal aligned with the effect's output, by the
// effect's own dry signal where it gives one (an output that is an all-pass version of its
// input), else by the fractional delay of an effect that gives one, else by the latency it
// reports.
template <class Effect> FxEffectHooks hooksOf()
{
    FxEffectHooks h;
    h.alignDry = true;
    if constexpr (!std::is_same_v<Effect, FxNoEffect>)
    {
        if constexpr (HasPhaseDry<Effect>::value)
            h.phaseDry = [](const mfx::piapi::PluginInterface& e, int chn)
            { return static_cast<const Effect&>(e).getPhaseDry(chn); };
        if constexpr (HasOutputDelay<Effect>::value)
            h.outputDelay = [](const mfx::piapi::PluginInterface& e)
            { return static_cast<const Effect&>(e).getOutputDelay(); };
    }
    return h;
}

template <class Effect>
std::unique_ptr<mfx::piapi::PluginInterface> makeEffect(mfx::piapi::HostInterface& host)
{
    if constexpr (std::is_same_v<Effect, FxNoEffect>)
    {
        (void)host;
        return nullptr;
    }
    else
        return std::make_unique<Effect>(host);
}
} // namespace fxbind

// The types 60 to 90 in the adapter's frame: the unit's parameters 0 to n - 3 feed the effect's
// event slots in order, n - 2 is "Dry/Wet" and n - 1 "On". A re-rate resets the effect only.
template <class Effect = FxNoEffect> struct FxAdapterBinding : FxBinding
{
    template <class T> static T* create(int32_t type, double rate, CurveTable*)
    {
        return new T(rate, fxAdapterTraits(type), &fxbind::makeEffect<Effect>,
                     fxbind::hooksOf<Effect>());
    }
    template <class T> static void setSampleRate(T& adapter, double rate, int)
    {
        adapter.reset(rate);
    }

    template <class T> static double process(T& adapter, FxBlockCall& b)
    {
        const int32_t inputs = b.nbrParams - 2;
        adapter.process(b.left, b.right, b.p, inputs, b.p[inputs],
                        fxbind::switchOf(b.p[inputs + 1]), b.count);
        return 0.0;
    }
};

// Type 76, "WOX Moog LPF": its filter mode, a choice of 11, stands in place of the first array.
struct MoogLpfBinding : FxAdapterBinding<mfx::pi::moog1::MoogLpf>
{
    template <class T> static double process(T& adapter, FxBlockCall& b)
    {
        const int32_t inputs = b.nbrParams - 2;
        adapter.processWithMode(b.left, b.right, fxbind::choiceOf(b.p[0], 11), b.p + 1, inputs - 1,
                                b.p[inputs], fxbind::switchOf(b.p[inputs + 1]), b.count);
        return 0.0;
    }
};
