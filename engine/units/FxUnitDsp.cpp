#include "engine/units/FxUnitDsp.h"

#include "engine/shapes/ChoiceQuantize.h"

#include <tuple>
#include <utility>

namespace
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
template <int N>
void runAdapter(FxPluginAdapterStandIn& a, float* left, float* right, const FxParamBlock* p,
                int32_t count)
{
    auto args =
        std::tuple_cat(std::make_tuple(left, right), arraysOf(p, std::make_index_sequence<N - 1>()),
                       std::make_tuple(switchOf(p[N - 1]), count));
    std::apply([&a](auto&&... x) { a.process(x...); }, args);
}

// The Moog LPF takes its mode as a choice of 11 in place of the first array.
template <int N>
void runModeAdapter(FxPluginAdapterStandIn& a, float* left, float* right, const FxParamBlock* p,
                    int32_t count)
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
} // namespace

#define FX_ARRAY(i) p[i].values, p[i].varies

FxUnitDsp::FxUnitDsp(int32_t type) : fxType(type) {}

FxUnitDsp::~FxUnitDsp()
{
    destroy();
}

FxPluginAdapterStandIn*& FxUnitDsp::adapterSlot()
{
    if (fxType == ownAdapterType)
        return adapter77;
    return adapters[fxType < ownAdapterType ? fxType - firstAdapterType
                                            : fxType - firstAdapterType - 1];
}

FxPluginAdapterStandIn* FxUnitDsp::adapterOf() const
{
    if (fxType < firstAdapterType || fxType > lastAdapterType)
        return nullptr;
    return const_cast<FxUnitDsp*>(this)->adapterSlot();
}

bool FxUnitDsp::isMissing() const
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
        return adapterOf() == nullptr && fxType >= firstAdapterType && fxType <= lastAdapterType;
    }
}

void FxUnitDsp::create(double rate, CurveTable* curves)
{
    if (!isMissing())
        return;
    switch (fxType)
    {
    case 0:
        delay = new DelayStandIn(rate);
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
        if (fxType >= firstAdapterType && fxType <= lastAdapterType)
            adapterSlot() = new FxPluginAdapterStandIn(rate, fxType);
        break;
    }
}

void FxUnitDsp::setSampleRate(double rate, int latency)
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
        if (FxPluginAdapterStandIn* a = adapterOf())
            a->reset(rate);
        break;
    }
}

void FxUnitDsp::resetHistory()
{
    if (fxType == 0 && delay != nullptr)
        delay->clear();
    else if (fxType == 5 && reverb != nullptr)
        reverb->mute();
    else if (fxType == 10 && ambrelo != nullptr)
        ambrelo->clear();
}

void FxUnitDsp::destroy()
{
    deleteMember(liveControl);
    deleteMember(noiseBleach);
    deleteMember(slotRecorder);
    deleteMember(freezeMachine91);
    deleteMember(freezeMachine);
    deleteMember(bromFx);
    deleteMember(bromVc);
    deleteMember(delay);
    deleteMember(filter);
    deleteMember(distortion);
    deleteMember(flangerChorus);
    deleteMember(phaser);
    deleteMember(reverb);
    deleteMember(volume);
    deleteMember(ringAmpMod);
    deleteMember(bitSamplerate);
    deleteMember(adapter77);
    deleteMember(ambrelo);
    deleteMember(flux);
    deleteMember(tandrel);
    for (FxPluginAdapterStandIn*& a : adapters)
        deleteMember(a);
}

bool FxUnitDsp::getSpectrumBands(float* out, bool& frozen)
{
    if (fxType != 89 || adapterOf() == nullptr)
        return false;
    return adapterOf()->getSpectrumBands(out, frozen);
}

double FxUnitDsp::process(float* left, float* right, FxParamBlock* p, const FxBlockInputs& in,
                          int32_t count, Shape*& madeCurve)
{
    madeCurve = nullptr;
    if (isMissing())
        return 0.0;
    switch (fxType)
    {
    case 0:
        delay->process(left, right, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(2), FX_ARRAY(3), p[4].values,
                       switchOf(p[5]), count);
        break;
    case 1:
        filter->process(left, right, FX_ARRAY(0), valueOf(p[1]), choiceOf(p[2], 15), FX_ARRAY(3),
                        switchOf(p[4]), 0.0f, FX_ARRAY(6), FX_ARRAY(7), switchOf(p[8]), FX_ARRAY(9),
                        FX_ARRAY(10), switchOf(p[11]), count);
        break;
    case 2:
        madeCurve = distortion->process(
            left, right, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(2), in.firstCurve, in.secondCurve,
            switchOf(p[5]), int32_t(64 - choiceOf(p[6], 63)), valueOf(p[7]), valueOf(p[8]),
            valueOf(p[9]), switchOf(p[10]), FX_ARRAY(13), switchOf(p[14]), count);
        break;
    case 3:
    {
        // Inverted from exactly 0.5 on, unlike the switches; NaN keeps the polarity.
        const float polarity = p[2].values[0] >= 0.5f ? -1.0f : 1.0f;
        flangerChorus->process(left, right, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(4), FX_ARRAY(3),
                               polarity, switchOf(p[5]), count);
        break;
    }
    case 4:
        phaser->process(left, right, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(2), FX_ARRAY(3), 1.0f,
                        switchOf(p[4]), count);
        break;
    case 5:
        reverb->process(left, right, FX_ARRAY(2), p[1].values, p[0].values, switchOf(p[3]), count);
        break;
    case 6:
        if (left != nullptr)
            volume->process(left, right, in.triggers, *in.transport, FX_ARRAY(0), FX_ARRAY(1),
                            FX_ARRAY(3), switchOf(p[6]), switchOf(p[7]), switchOf(p[2]), in.dryLeft,
                            in.dryRight, switchOf(p[4]), count);
        if (switchOf(p[2]) && in.followHostTransport != nullptr)
            *in.followHostTransport = switchOf(p[5]);
        if (switchOf(p[6]) && in.recordIndicator != nullptr)
            *in.recordIndicator = volume->getRecordIndicator();
        break;
    case 7:
        ringAmpMod->process(left, right, in.triggers, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(3),
                            FX_ARRAY(4), p[9].values, FX_ARRAY(10), choiceOf(p[5], 7),
                            choiceOf(p[2], 39), choiceOf(p[8], 38), FX_ARRAY(6), switchOf(p[7]),
                            count);
        break;
    case 8:
        bitSamplerate->process(left, right, valueOf(p[0]), valueOf(p[1]), choiceOf(p[2], 17),
                               FX_ARRAY(3), FX_ARRAY(4), switchOf(p[5]), count);
        break;
    case 9:
    {
        const float level = p[6].varies != 0 ? p[6].values[count - 1] : p[6].values[0];
        liveControl->process(left, right, *in.midi, in.offset, choiceOf(p[1], 16),
                             choiceOf(p[2], 16), switchOf(p[3]), switchOf(p[4]), switchOf(p[5]),
                             switchOf(p[8]), switchOf(p[9]), switchOf(p[0]), level, switchOf(p[11]),
                             count);
        break;
    }
    case 10:
        ambrelo->process(left, right, FX_ARRAY(1), FX_ARRAY(7), valueOf(p[2]), valueOf(p[0]),
                         valueOf(p[3]), valueOf(p[4]), valueOf(p[5]), valueOf(p[6]), switchOf(p[8]),
                         count);
        break;
    case 11:
        flux->process(left, right, in.triggers, FX_ARRAY(0), FX_ARRAY(1), FX_ARRAY(3), FX_ARRAY(4),
                      p[7].values, FX_ARRAY(8), choiceOf(p[5], 14), choiceOf(p[2], 39),
                      choiceOf(p[6], 38), FX_ARRAY(9), switchOf(p[10]), count);
        break;
    case 12:
        noiseBleach->process(
            left, right, in.sideLeft, in.sideRight, in.triggers, FX_ARRAY(0), switchOf(p[1]),
            FX_ARRAY(2), switchOf(p[3]), FX_ARRAY(4), switchOf(p[5]), FX_ARRAY(6), switchOf(p[7]),
            FX_ARRAY(8), switchOf(p[9]), FX_ARRAY(10), switchOf(p[11]), FX_ARRAY(12),
            switchOf(p[13]), FX_ARRAY(14), switchOf(p[15]), switchOf(p[16]), switchOf(p[17]),
            switchOf(p[18]), switchOf(p[19]), valueOf(p[20]), FX_ARRAY(32), switchOf(p[33]),
            in.hostLatency, count, in.waveformEnabled);
        break;
    case 13:
        slotRecorder->process(
            left, right, switchOf(p[0]), switchOf(p[1]), valueOf(p[2]), valueOf(p[3]),
            valueOf(p[4]), switchOf(p[5]), switchOf(p[6]), switchOf(p[7]), switchOf(p[8]),
            switchOf(p[9]), switchOf(p[10]), switchOf(p[11]), switchOf(p[12]), switchOf(p[13]),
            switchOf(p[14]), switchOf(p[15]), switchOf(p[16]), switchOf(p[17]), switchOf(p[18]),
            switchOf(p[19]), switchOf(p[20]), switchOf(p[21]), switchOf(p[22]), switchOf(p[23]),
            p[24].values[0] != 0.0f, FX_ARRAY(26), switchOf(p[27]), count);
        break;
    case 15:
        tandrel->setUpstreamValue(in.upstreamValue);
        tandrel->process(left, right, in.triggers, choiceOf(p[0], 7), valueOf(p[1]),
                         choiceOf(p[2], 39), FX_ARRAY(3), switchOf(p[4]), FX_ARRAY(5),
                         choiceOf(p[6], 14), choiceOf(p[7], 38), valueOf(p[8]), valueOf(p[9]),
                         switchOf(p[10]), FX_ARRAY(11), FX_ARRAY(12), FX_ARRAY(13), FX_ARRAY(14),
                         FX_ARRAY(15), switchOf(p[16]), count);
        break;
    case 16:
        // Velmar holds the per-slot crystalise and comb settings at 0.
        return freezeMachine->process(
            left, right, FX_ARRAY(0), 0.0f, 0.0f, 0.0f, 0.0f, FX_ARRAY(7), FX_ARRAY(8), FX_ARRAY(9),
            FX_ARRAY(10), valueOf(p[1]), FX_ARRAY(15), valueOf(p[16]), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, FX_ARRAY(50), switchOf(p[51]), count);
    case 91:
        return freezeMachine91->process(
            left, right, FX_ARRAY(0), valueOf(p[4]), valueOf(p[5]), valueOf(p[6]), valueOf(p[7]),
            FX_ARRAY(11), FX_ARRAY(12), FX_ARRAY(13), FX_ARRAY(14), valueOf(p[15]), FX_ARRAY(16),
            valueOf(p[17]), valueOf(p[31]), valueOf(p[32]), valueOf(p[33]), valueOf(p[34]),
            valueOf(p[35]), valueOf(p[36]), valueOf(p[37]), valueOf(p[38]), valueOf(p[39]),
            valueOf(p[40]), valueOf(p[41]), valueOf(p[42]), FX_ARRAY(53), switchOf(p[54]), count);
    case 89:
        return processSpectralFreeze(left, right, p, in.playing, count);
    case 76:
        runModeAdapter<12>(*adapterOf(), left, right, p, count);
        break;
#define FX_ADAPTER_CASE(type, params)                                                              \
    case type:                                                                                     \
        runAdapter<params>(*adapterOf(), left, right, p, count);                                   \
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

double FxUnitDsp::processSpectralFreeze(float* left, float* right, FxParamBlock* p, bool playing,
                                        int32_t count)
{
    FxPluginAdapterStandIn& a = *adapterOf();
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
                                   arraysOf(piece, std::make_index_sequence<13>()),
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
