#pragma once

// The member definitions of BasicFxUnitDsp. Included where the template is instantiated: once
// for the engine's FxUnitDsp (FxUnitDsp.cpp), and by the tests that put recording objects in
// the place of the delay and the adapter. The delay and adapter classes must be complete here.

#include "engine/units/FxUnitDsp.h"

#include "engine/shapes/ChoiceQuantize.h"

#include <tuple>
#include <utility>

namespace fxdsp
{
inline bool switchOf(const FxParamBlock& p)
{
    return p.values[0] > 0.5f;
}
inline float valueOf(const FxParamBlock& p)
{
    return p.values[0];
}
inline int32_t choiceOf(const FxParamBlock& p, int n)
{
    return quantizeChoiceIndex(p.values[0], n);
}

template <size_t... I> auto arraysOf(const FxParamBlock* p, std::index_sequence<I...>)
{
    return std::tuple_cat(std::make_tuple(static_cast<const float*>(p[I].values), p[I].varies)...);
}

// The common adapter form: arrays 0 to n - 2 (the last of them "Dry/Wet"), then "On".
template <int N, class Adapter>
void runAdapter(Adapter& a, float* left, float* right, const FxParamBlock* p, int32_t count)
{
    auto args =
        std::tuple_cat(std::make_tuple(left, right), arraysOf(p, std::make_index_sequence<N - 1>()),
                       std::make_tuple(switchOf(p[N - 1]), count));
    std::apply([&a](auto&&... x) { a.process(x...); }, args);
}

// The Moog LPF takes its mode as a choice of 11 in place of the first array.
template <int N, class Adapter>
void runModeAdapter(Adapter& a, float* left, float* right, const FxParamBlock* p, int32_t count)
{
    auto args = std::tuple_cat(std::make_tuple(left, right, choiceOf(p[0], 11)),
                               arraysOf(p + 1, std::make_index_sequence<N - 2>()),
                               std::make_tuple(switchOf(p[N - 1]), count));
    std::apply([&a](auto&&... x) { a.process(x...); }, args);
}

template <typename T> void deleteMember(T*& member)
{
    delete member;
    member = nullptr;
}

constexpr int firstAdapterType = 60;
constexpr int lastAdapterType = 90;
constexpr int ownAdapterType = 77; // held in its own member
} // namespace fxdsp

#define FX_ARRAY(i) p[i].values, p[i].varies

template <class Delay, class Adapter>
BasicFxUnitDsp<Delay, Adapter>::BasicFxUnitDsp(int32_t type) : fxType(type)
{
}

template <class Delay, class Adapter> BasicFxUnitDsp<Delay, Adapter>::~BasicFxUnitDsp()
{
    destroy();
}

template <class Delay, class Adapter> Adapter*& BasicFxUnitDsp<Delay, Adapter>::adapterSlot()
{
    if (fxType == fxdsp::ownAdapterType)
        return adapter77;
    return adapters[fxType < fxdsp::ownAdapterType ? fxType - fxdsp::firstAdapterType
                                                   : fxType - fxdsp::firstAdapterType - 1];
}

template <class Delay, class Adapter> Adapter* BasicFxUnitDsp<Delay, Adapter>::adapterOf() const
{
    if (fxType < fxdsp::firstAdapterType || fxType > fxdsp::lastAdapterType)
        return nullptr;
    return const_cast<BasicFxUnitDsp*>(this)->adapterSlot();
}

template <class Delay, class Adapter> bool BasicFxUnitDsp<Delay, Adapter>::isMissing() const
{
    switch (fxType)
    {
    case 0:
        return delay == nullptr;
    case 1:
        return filter == nullptr;
    case 2:
        return distortion == nullptr;
    case 3:
        return flangerChorus == nullptr;
    case 4:
        return phaser == nullptr;
    case 5:
        return reverb == nullptr;
    case 6:
        return volume == nullptr;
    case 7:
        return ringAmpMod == nullptr;
    case 8:
        return bitSamplerate == nullptr;
    case 9:
        return liveControl == nullptr;
    case 10:
        return ambrelo == nullptr;
    case 11:
        return flux == nullptr;
    case 12:
        return noiseBleach == nullptr;
    case 13:
        return slotRecorder == nullptr;
    case 15:
        return tandrel == nullptr;
    case 16:
        return freezeMachine == nullptr;
    case 17:
        return bromFx == nullptr;
    case 18:
        return bromVc == nullptr;
    case 91:
        return freezeMachine91 == nullptr;
    default:
        return adapterOf() == nullptr && fxType >= fxdsp::firstAdapterType &&
               fxType <= fxdsp::lastAdapterType;
    }
}

template <class Delay, class Adapter>
void BasicFxUnitDsp<Delay, Adapter>::create(double rate, CurveTable* curves)
{
    if (!isMissing())
        return;
    switch (fxType)
    {
    case 0:
        delay = new Delay(rate);
        break;
    case 1:
        filter = new FilterModuleStandIn(rate);
        break;
    case 2:
        distortion = new DistortionModuleStandIn(rate, curves);
        break;
    case 3:
        flangerChorus = new FlangerChorusModuleStandIn(rate);
        break;
    case 4:
        phaser = new PhaserModuleStandIn(rate);
        break;
    case 5:
        reverb = new ReverbModuleStandIn(rate);
        break;
    case 6:
        volume = new VolumeModuleStandIn(rate);
        break;
    case 7:
        ringAmpMod = new RingAmpModModuleStandIn(rate, 64, curves);
        break;
    case 8:
        bitSamplerate = new BitSamplerateModuleStandIn(rate);
        break;
    case 9:
        liveControl = new LiveControlModuleStandIn(rate);
        break;
    case 10:
        ambrelo = new AmbreloModuleStandIn(rate, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 64);
        break;
    case 11:
        flux = new FluxModuleStandIn(rate, curves);
        break;
    case 12:
        noiseBleach = new NoiseBleachModuleStandIn(rate);
        break;
    case 13:
        slotRecorder = new YrxSlotRecorderStandIn(rate);
        slotRecorder->init();
        break;
    case 15:
        tandrel = new TandrelModuleStandIn(rate, 64, curves);
        break;
    case 16:
        freezeMachine = new FreezeMachineStandIn(rate);
        break;
    case 17:
        bromFx = new BromFxModuleStandIn(rate);
        break;
    case 18:
        bromVc = new BromVcEngineStandIn(rate);
        break;
    case 91:
        freezeMachine91 = new FreezeMachineStandIn(rate);
        break;
    default:
        if (fxType >= fxdsp::firstAdapterType && fxType <= fxdsp::lastAdapterType)
            adapterSlot() = new Adapter(rate, fxType);
        break;
    }
}

template <class Delay, class Adapter>
void BasicFxUnitDsp<Delay, Adapter>::setSampleRate(double rate, int latency)
{
    switch (fxType)
    {
    case 0:
        delay->setSampleRate(rate);
        break;
    case 1:
        filter->setSampleRate(rate);
        break;
    case 2:
        distortion->setSampleRate(rate);
        break;
    case 3:
        flangerChorus->setSampleRate(rate);
        break;
    case 4:
        phaser->setSampleRate(rate);
        break;
    case 5:
        reverb->setSampleRate(rate);
        break;
    case 6:
        volume->setSampleRate(rate);
        break;
    case 7:
        ringAmpMod->setSampleRate(rate);
        break;
    case 8:
        bitSamplerate->setSampleRate(rate);
        break;
    case 9:
        liveControl->setSampleRate(rate);
        break;
    case 10:
        ambrelo->setSampleRate(rate);
        break;
    case 11:
        flux->setSampleRate(rate);
        break;
    case 12:
        noiseBleach->setSampleRate(rate, latency);
        break; // the only type that gets it
    case 13:
        slotRecorder->setSampleRate(rate);
        break;
    case 15:
        tandrel->setSampleRate(rate);
        break;
    case 16:
        freezeMachine->setSampleRate(rate);
        break;
    case 17:
        bromFx->setSampleRate(rate);
        break;
    case 18:
        bromVc->setSampleRate(rate);
        break;
    case 91:
        freezeMachine91->setSampleRate(rate);
        break;
    default:
        if (Adapter* a = adapterOf())
            a->reset(rate);
        break;
    }
}

template <class Delay, class Adapter> void BasicFxUnitDsp<Delay, Adapter>::resetHistory()
{
    if (fxType == 0 && delay != nullptr)
        delay->clear();
    else if (fxType == 5 && reverb != nullptr)
        reverb->mute();
    else if (fxType == 10 && ambrelo != nullptr)
        ambrelo->clear();
}

template <class Delay, class Adapter> void BasicFxUnitDsp<Delay, Adapter>::destroy()
{
    fxdsp::deleteMember(liveControl);
    fxdsp::deleteMember(noiseBleach);
    fxdsp::deleteMember(slotRecorder);
    fxdsp::deleteMember(freezeMachine91);
    fxdsp::deleteMember(freezeMachine);
    fxdsp::deleteMember(bromFx);
    fxdsp::deleteMember(bromVc);
    fxdsp::deleteMember(delay);
    fxdsp::deleteMember(filter);
    fxdsp::deleteMember(distortion);
    fxdsp::deleteMember(flangerChorus);
    fxdsp::deleteMember(phaser);
    fxdsp::deleteMember(reverb);
    fxdsp::deleteMember(volume);
    fxdsp::deleteMember(ringAmpMod);
    fxdsp::deleteMember(bitSamplerate);
    fxdsp::deleteMember(adapter77);
    fxdsp::deleteMember(ambrelo);
    fxdsp::deleteMember(flux);
    fxdsp::deleteMember(tandrel);
    for (Adapter*& a : adapters)
        fxdsp::deleteMember(a);
}

template <class Delay, class Adapter>
bool BasicFxUnitDsp<Delay, Adapter>::getSpectrumBands(float* out, bool& frozen)
{
    if (fxType != 89 || adapterOf() == nullptr)
        return false;
    return adapterOf()->getSpectrumBands(out, frozen);
}

template <class Delay, class Adapter>
double BasicFxUnitDsp<Delay, Adapter>::process(float* left, float* right, FxParamBlock* p,
                                               const FxBlockInputs& in, int32_t count,
                                               Shape*& madeCurve)
{
    madeCurve = nullptr;
    if (isMissing())
        return 0.0;
    switch (fxType)
    {
    case 0:
        delay->process(left, right, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(2), FX_ARRAY(3), p[4].values,
                       fxdsp::switchOf(p[5]), count);
        break;
    case 1:
        filter->process(left, right, FX_ARRAY(0), fxdsp::valueOf(p[1]), fxdsp::choiceOf(p[2], 15),
                        FX_ARRAY(3), fxdsp::switchOf(p[4]), 0.0f, FX_ARRAY(6), FX_ARRAY(7),
                        fxdsp::switchOf(p[8]), FX_ARRAY(9), FX_ARRAY(10), fxdsp::switchOf(p[11]),
                        count);
        break;
    case 2:
        madeCurve = distortion->process(
            left, right, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(2), in.firstCurve, in.secondCurve,
            fxdsp::switchOf(p[5]), int32_t(64 - fxdsp::choiceOf(p[6], 63)), fxdsp::valueOf(p[7]),
            fxdsp::valueOf(p[8]), fxdsp::valueOf(p[9]), fxdsp::switchOf(p[10]), FX_ARRAY(13),
            fxdsp::switchOf(p[14]), count);
        break;
    case 3:
    {
        // Inverted from exactly 0.5 on, unlike the switches; NaN keeps the polarity.
        const float polarity = p[2].values[0] >= 0.5f ? -1.0f : 1.0f;
        flangerChorus->process(left, right, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(4), FX_ARRAY(3),
                               polarity, fxdsp::switchOf(p[5]), count);
        break;
    }
    case 4:
        phaser->process(left, right, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(2), FX_ARRAY(3), 1.0f,
                        fxdsp::switchOf(p[4]), count);
        break;
    case 5:
        reverb->process(left, right, FX_ARRAY(2), p[1].values, p[0].values, fxdsp::switchOf(p[3]),
                        count);
        break;
    case 6:
        if (left != nullptr)
            volume->process(left, right, in.triggers, *in.transport, FX_ARRAY(0), FX_ARRAY(1),
                            FX_ARRAY(3), fxdsp::switchOf(p[6]), fxdsp::switchOf(p[7]),
                            fxdsp::switchOf(p[2]), in.dryLeft, in.dryRight, fxdsp::switchOf(p[4]),
                            count);
        if (fxdsp::switchOf(p[2]) && in.followHostTransport != nullptr)
            *in.followHostTransport = fxdsp::switchOf(p[5]);
        if (fxdsp::switchOf(p[6]) && in.recordIndicator != nullptr)
            *in.recordIndicator = volume->getRecordIndicator();
        break;
    case 7:
        ringAmpMod->process(left, right, in.triggers, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(3),
                            FX_ARRAY(4), p[9].values, FX_ARRAY(10), fxdsp::choiceOf(p[5], 7),
                            fxdsp::choiceOf(p[2], 39), fxdsp::choiceOf(p[8], 38), FX_ARRAY(6),
                            fxdsp::switchOf(p[7]), count);
        break;
    case 8:
        bitSamplerate->process(left, right, fxdsp::valueOf(p[0]), fxdsp::valueOf(p[1]),
                               fxdsp::choiceOf(p[2], 17), FX_ARRAY(3), FX_ARRAY(4),
                               fxdsp::switchOf(p[5]), count);
        break;
    case 9:
    {
        const float level = p[6].varies != 0 ? p[6].values[count - 1] : p[6].values[0];
        liveControl->process(left, right, *in.midi, in.offset, fxdsp::choiceOf(p[1], 16),
                             fxdsp::choiceOf(p[2], 16), fxdsp::switchOf(p[3]),
                             fxdsp::switchOf(p[4]), fxdsp::switchOf(p[5]), fxdsp::switchOf(p[8]),
                             fxdsp::switchOf(p[9]), fxdsp::switchOf(p[0]), level,
                             fxdsp::switchOf(p[11]), count);
        break;
    }
    case 10:
        ambrelo->process(left, right, FX_ARRAY(1), FX_ARRAY(7), fxdsp::valueOf(p[2]),
                         fxdsp::valueOf(p[0]), fxdsp::valueOf(p[3]), fxdsp::valueOf(p[4]),
                         fxdsp::valueOf(p[5]), fxdsp::valueOf(p[6]), fxdsp::switchOf(p[8]), count);
        break;
    case 11:
        flux->process(left, right, in.triggers, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(3), FX_ARRAY(4),
                      p[7].values, FX_ARRAY(8), fxdsp::choiceOf(p[5], 14),
                      fxdsp::choiceOf(p[2], 39), fxdsp::choiceOf(p[6], 38), FX_ARRAY(9),
                      fxdsp::switchOf(p[10]), count);
        break;
    case 12:
        noiseBleach->process(
            left, right, in.sideLeft, in.sideRight, in.triggers, FX_ARRAY(0), fxdsp::switchOf(p[1]),
            FX_ARRAY(2), fxdsp::switchOf(p[3]), FX_ARRAY(4), fxdsp::switchOf(p[5]), FX_ARRAY(6),
            fxdsp::switchOf(p[7]), FX_ARRAY(8), fxdsp::switchOf(p[9]), FX_ARRAY(10),
            fxdsp::switchOf(p[11]), FX_ARRAY(12), fxdsp::switchOf(p[13]), FX_ARRAY(14),
            fxdsp::switchOf(p[15]), fxdsp::switchOf(p[16]), fxdsp::switchOf(p[17]),
            fxdsp::switchOf(p[18]), fxdsp::switchOf(p[19]), fxdsp::valueOf(p[20]), FX_ARRAY(32),
            fxdsp::switchOf(p[33]), in.hostLatency, count, in.waveformEnabled);
        break;
    case 13:
        slotRecorder->process(
            left, right, fxdsp::switchOf(p[0]), fxdsp::switchOf(p[1]), fxdsp::valueOf(p[2]),
            fxdsp::valueOf(p[3]), fxdsp::valueOf(p[4]), fxdsp::switchOf(p[5]),
            fxdsp::switchOf(p[6]), fxdsp::switchOf(p[7]), fxdsp::switchOf(p[8]),
            fxdsp::switchOf(p[9]), fxdsp::switchOf(p[10]), fxdsp::switchOf(p[11]),
            fxdsp::switchOf(p[12]), fxdsp::switchOf(p[13]), fxdsp::switchOf(p[14]),
            fxdsp::switchOf(p[15]), fxdsp::switchOf(p[16]), fxdsp::switchOf(p[17]),
            fxdsp::switchOf(p[18]), fxdsp::switchOf(p[19]), fxdsp::switchOf(p[20]),
            fxdsp::switchOf(p[21]), fxdsp::switchOf(p[22]), fxdsp::switchOf(p[23]),
            p[24].values[0] != 0.0f, FX_ARRAY(26), fxdsp::switchOf(p[27]), count);
        break;
    case 15:
        tandrel->setUpstreamValue(in.upstreamValue);
        tandrel->process(left, right, in.triggers, fxdsp::choiceOf(p[0], 7), fxdsp::valueOf(p[1]),
                         fxdsp::choiceOf(p[2], 39), FX_ARRAY(3), fxdsp::switchOf(p[4]), FX_ARRAY(5),
                         fxdsp::choiceOf(p[6], 14), fxdsp::choiceOf(p[7], 38), fxdsp::valueOf(p[8]),
                         fxdsp::valueOf(p[9]), fxdsp::switchOf(p[10]), FX_ARRAY(11), FX_ARRAY(12),
                         FX_ARRAY(13), FX_ARRAY(14), FX_ARRAY(15), fxdsp::switchOf(p[16]), count);
        break;
    case 16:
        // Velmar holds the per-slot crystalise and comb settings at 0.
        return freezeMachine->process(left, right, FX_ARRAY(0), 0.0f, 0.0f, 0.0f, 0.0f, FX_ARRAY(7),
                                      FX_ARRAY(8), FX_ARRAY(9), FX_ARRAY(10), fxdsp::valueOf(p[1]),
                                      FX_ARRAY(15), fxdsp::valueOf(p[16]), 0.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, FX_ARRAY(50),
                                      fxdsp::switchOf(p[51]), count);
    case 91:
        return freezeMachine91->process(
            left, right, FX_ARRAY(0), fxdsp::valueOf(p[4]), fxdsp::valueOf(p[5]),
            fxdsp::valueOf(p[6]), fxdsp::valueOf(p[7]), FX_ARRAY(11), FX_ARRAY(12), FX_ARRAY(13),
            FX_ARRAY(14), fxdsp::valueOf(p[15]), FX_ARRAY(16), fxdsp::valueOf(p[17]),
            fxdsp::valueOf(p[31]), fxdsp::valueOf(p[32]), fxdsp::valueOf(p[33]),
            fxdsp::valueOf(p[34]), fxdsp::valueOf(p[35]), fxdsp::valueOf(p[36]),
            fxdsp::valueOf(p[37]), fxdsp::valueOf(p[38]), fxdsp::valueOf(p[39]),
            fxdsp::valueOf(p[40]), fxdsp::valueOf(p[41]), fxdsp::valueOf(p[42]), FX_ARRAY(53),
            fxdsp::switchOf(p[54]), count);
    case 89:
        return processSpectralFreeze(left, right, p, in.playing, count);
    case 76:
        fxdsp::runModeAdapter<12>(*adapterOf(), left, right, p, count);
        break;
#define FX_ADAPTER_CASE(type, params)                                                              \
    case type:                                                                                     \
        fxdsp::runAdapter<params>(*adapterOf(), left, right, p, count);                            \
        break;
        FX_ADAPTER_CASE(60, 16)
        FX_ADAPTER_CASE(61, 9)
        FX_ADAPTER_CASE(62, 12)
        FX_ADAPTER_CASE(63, 6)
        FX_ADAPTER_CASE(64, 16)
        FX_ADAPTER_CASE(65, 5)
        FX_ADAPTER_CASE(66, 20)
        FX_ADAPTER_CASE(67, 3)
        FX_ADAPTER_CASE(68, 5)
        FX_ADAPTER_CASE(69, 5)
        FX_ADAPTER_CASE(70, 5)
        FX_ADAPTER_CASE(71, 13)
        FX_ADAPTER_CASE(72, 10)
        FX_ADAPTER_CASE(73, 3)
        FX_ADAPTER_CASE(74, 22)
        FX_ADAPTER_CASE(75, 28)
        FX_ADAPTER_CASE(77, 11)
        FX_ADAPTER_CASE(78, 27)
        FX_ADAPTER_CASE(79, 17)
        FX_ADAPTER_CASE(80, 20)
        FX_ADAPTER_CASE(81, 4)
        FX_ADAPTER_CASE(82, 21)
        FX_ADAPTER_CASE(83, 9)
        FX_ADAPTER_CASE(84, 7)
        FX_ADAPTER_CASE(85, 7)
        FX_ADAPTER_CASE(86, 4)
        FX_ADAPTER_CASE(87, 4)
        FX_ADAPTER_CASE(88, 22)
        FX_ADAPTER_CASE(90, 15)
#undef FX_ADAPTER_CASE
    default:
        break; // 14, 17, 18, 19 to 59: the audio passes untouched
    }
    return 0.0;
}

template <class Delay, class Adapter>
double BasicFxUnitDsp<Delay, Adapter>::processSpectralFreeze(float* left, float* right,
                                                             FxParamBlock* p, bool playing,
                                                             int32_t count)
{
    Adapter& a = *adapterOf();
    // A stopped transport switches the effect off unless "On" moves within the block.
    if (!playing)
        p[15].values[0] = 0.0f;

    auto run = [&](int32_t start, int32_t n)
    {
        FxParamBlock piece[13];
        for (int i = 0; i < 13; ++i)
            piece[i] = {p[i].values + (p[i].varies != 0 ? start : 0), p[i].varies};
        const float radius = p[13].varies != 0 ? p[13].values[start] : p[13].values[0];
        const float on = p[15].varies != 0 ? p[15].values[start] : p[15].values[0];
        const float* dryWet = p[14].values + (p[14].varies != 0 ? start : 0);
        auto args = std::tuple_cat(std::make_tuple(left + start, right + start),
                                   fxdsp::arraysOf(piece, std::make_index_sequence<13>()),
                                   std::make_tuple(radius, dryWet, p[14].varies, on > 0.5f, n));
        std::apply([&a](auto&&... x) { a.process(x...); }, args);
    };

    if (count <= 1)
    {
        run(0, count);
        return 0.0;
    }

    // Cut the block where a freeze parameter rises through 0.5, so that the request reaches the
    // effect at that sample.
    int32_t splits[maxSplits];
    int32_t n = 0;
    splits[n++] = 0;
    for (int k = 0; k < 8; k += 2)
    {
        const FxParamBlock& f = p[k];
        if (f.varies == 0 || !(f.values[0] < 0.5f) || !(f.values[count - 1] >= 0.5f))
            continue;
        for (int32_t i = 1; i < count && n < maxSplits - 1; ++i)
            if (f.values[i - 1] < 0.5f && f.values[i] >= 0.5f)
                splits[n++] = i;
    }
    splits[n++] = count;
    if (n == 2)
    {
        run(0, count);
        return 0.0;
    }
    for (int32_t i = 1; i < n; ++i) // insertion sort: a handful of points
    {
        const int32_t v = splits[i];
        int32_t j = i - 1;
        while (j >= 0 && splits[j] > v)
        {
            splits[j + 1] = splits[j];
            --j;
        }
        splits[j + 1] = v;
    }
    for (int32_t i = 0; i + 1 < n; ++i)
        if (splits[i + 1] > splits[i])
            run(splits[i], splits[i + 1] - splits[i]);
    return 0.0;
}

#undef FX_ARRAY
