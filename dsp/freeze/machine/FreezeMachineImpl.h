#pragma once

// The member definitions of BasicFreezeMachine. Included where the template is instantiated:
// once for the units' FreezeMachine (FreezeMachine.cpp), and by the tests that run the engine
// with a capture that reports a value.

#include "dsp/framework/ctrl/CyclicGate.h"
#include "dsp/freeze/machine/FreezeMachine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace freezemachine
{
// The capture instance's parameters and the voices' (spectral-freeze parameter indexes).
constexpr int paramSlotFreeze(int k)
{
    return 2 * k;
}
constexpr int paramSlotGain(int k)
{
    return 2 * k + 1;
}
constexpr int paramCombMix = 8;    // "Crossfade"
constexpr int paramCombNumber = 9; // "Crossfade gain"
constexpr int paramDryMode = 10;   // 0: "Mix"
constexpr int paramLevel = 11;     // "Phasing speed"
constexpr int paramCrystalAmount = 12;
constexpr int paramCrystalRadius = 13;

constexpr float fadeStep = 0.005f; // the on/off fade runs over 200 samples

// A NaN or an infinity counts as silence, as in the spectral freeze's dry path, so that one bad
// sample does not travel down the chain.
inline void sanitise(float* x, int n)
{
    for (int i = 0; i < n; ++i)
    {
        if (!std::isfinite(x[i]))
        {
            x[i] = 0.0f;
        }
    }
}

// A per-block weight: a constant for the block (perSample 0, values[0]) or one value per sample.
inline float weightAt(const float* values, int32_t perSample, int i)
{
    return values[perSample != 0 ? i : 0];
}
} // namespace freezemachine

template <class Capture> BasicFreezeMachine<Capture>::BasicFreezeMachine(double rate)
{
    capture = std::make_unique<Capture>(host);
    for (auto& v : voices)
    {
        v = std::make_unique<mfx::pi::sfreeze::SpectralFreeze>(host);
    }
    int latency = 0;
    capture->freeze.reset(rate, blockLength, latency);
    for (auto& v : voices)
    {
        v->reset(rate, blockLength, latency);
    }
    for (int p = 0; p < nbrParams; ++p)
    {
        events[p] = mfx::piapi::PluginEvent::makeParam(p, 0.0f);
        eventList[p] = &events[p];
    }
    setRates(rate);
}

template <class Capture> void BasicFreezeMachine<Capture>::setSampleRate(double rate)
{
    int latency = 0;
    capture->freeze.reset(rate, blockLength, latency);
    for (auto& v : voices)
    {
        v->reset(rate, blockLength, latency);
    }
    setRates(rate);
}

template <class Capture> void BasicFreezeMachine<Capture>::setRates(double rate)
{
    sampleRate = rate;
    const float r = float(rate);
    fallStep = (10.0f / r) * 4.0f; // from 4 to 0 in 0.1 s
    gateSlew = 500.0f / r;
}

template <class Capture>
double BasicFreezeMachine<Capture>::process(
    float* left, float* right, const float* freeze, int32_t freezeVaries, float crystalAmount0,
    float crystalRadius0, float combNumber0, float combMix0, const float* level0,
    int32_t level0Varies, const float* level1, int32_t level1Varies, const float* level2,
    int32_t level2Varies, const float* level3, int32_t level3Varies, float riseTime,
    const float* scan, int32_t scanVaries, float scanShape, float crystalAmount1,
    float crystalRadius1, float combNumber1, float combMix1, float crystalAmount2,
    float crystalRadius2, float combNumber2, float combMix2, float crystalAmount3,
    float crystalRadius3, float combNumber3, float combMix3, const float* dryWet,
    int32_t dryWetVaries, bool on, int32_t count)
{
    FreezeMachineInputs in;
    in.freeze = {freeze, freezeVaries};
    in.slots = {{{crystalAmount0, crystalRadius0, combNumber0, combMix0},
                 {crystalAmount1, crystalRadius1, combNumber1, combMix1},
                 {crystalAmount2, crystalRadius2, combNumber2, combMix2},
                 {crystalAmount3, crystalRadius3, combNumber3, combMix3}}};
    in.level = {{{level0, level0Varies},
                 {level1, level1Varies},
                 {level2, level2Varies},
                 {level3, level3Varies}}};
    in.riseTime = riseTime;
    in.scan = {scan, scanVaries};
    in.scanShape = scanShape;
    in.dryWet = {dryWet, dryWetVaries};
    in.on = on;
    in.count = count;
    return process(left, right, in);
}

template <class Capture>
double BasicFreezeMachine<Capture>::process(float* left, float* right,
                                            const FreezeMachineInputs& in)
{
    if (in.count <= blockLength)
    {
        processBlock(left, right, in);
        return 0.0;
    }
    // The unit never hands more than 64 samples; a longer block still runs whole, in pieces.
    FreezeMachineInputs piece = in;
    auto advance = [](FreezeMachineArray& a, int by)
    {
        if (a.varies != 0)
        {
            a.values += by;
        }
    };
    for (int pos = 0; pos < in.count; pos += blockLength)
    {
        piece.count = std::min(blockLength, in.count - pos);
        processBlock(left + pos, right + pos, piece);
        advance(piece.freeze, blockLength);
        for (auto& l : piece.level)
        {
            advance(l, blockLength);
        }
        advance(piece.scan, blockLength);
        advance(piece.dryWet, blockLength);
    }
    return 0.0;
}

template <class Capture>
void BasicFreezeMachine<Capture>::processBlock(float* left, float* right,
                                               const FreezeMachineInputs& in)
{
    using namespace freezemachine;
    const int n = in.count;
    if (n < 1)
    {
        return;
    }
    if (onFade == 0.0f)
    {
        if (!in.on)
        {
            return; // off and faded out: the block passes untouched
        }
        onFade = fadeStep;
    }
    if (in.dryWet.isConstant(0.0f))
    {
        return; // fully dry: nothing runs, nothing moves
    }

    // The equal-power mix reads the input in place; the Dry/Wet mix and the fade need it after
    // the block is overwritten, so only they take a copy.
    sanitise(left, n);
    sanitise(right, n);
    const bool dryWetRuns = !in.dryWet.isConstant(1.0f);
    const bool fadeRuns = onFade < 1.0f || !in.on;
    if (dryWetRuns || fadeRuns)
    {
        std::memcpy(inputCopy[0].data(), left, sizeof(float) * size_t(n));
        std::memcpy(inputCopy[1].data(), right, sizeof(float) * size_t(n));
    }

    // The position climbs 0 to 4 in 8 x^4 + 0.05 s.
    const float x2 = in.riseTime * in.riseTime;
    float step = 4.0f / (float(sampleRate) * (8.0f * x2 * x2 + 0.05f));
    if (!(step >= 0.0f))
    {
        step = 0.0f; // a NaN rise time holds the position rather than poisoning it
    }
    movePosition(in.freeze, step, n);

    // The capture instance listens to the input; its frozen flags are those it had before.
    bool frozen[nbrSlots];
    capture->freeze.getFrozenSlots(frozen);
    std::memcpy(captureIn[0].data(), left, sizeof(float) * size_t(n));
    std::memcpy(captureIn[1].data(), right, sizeof(float) * size_t(n));
    for (int k = 0; k < nbrSlots; ++k)
    {
        paramValues[paramSlotFreeze(k)] = slotTrigger[k];
        paramValues[paramSlotGain(k)] = 1.0f;
    }
    for (int p = paramCombMix; p < nbrParams; ++p)
    {
        paramValues[p] = 0.0f; // the capture's output is not used
    }
    runInstance(*capture, captureIn[0].data(), captureIn[1].data(), n);
    if (signalBuf[0] != 0.0f)
    {
        armed = true;
    }

    if (!armed)
    {
        for (int k = 0; k < nbrSlots; ++k)
        {
            slotGain[k][0] = 0.0f;
            slotGainPerSample[k] = 0;
        }
        dryGain[0] = 1.0f;
        dryGainPerSample = 0;
    }
    else if (armRamp < 1.0f)
    {
        fadeInWetPath(step, n);
    }

    const float shape = in.scanShape;
    if (shape > 0.0f)
    {
        applyScanGate(in.scan, shape, frozen, n);
    }

    runVoices(in, frozen, n);
    mixDry(left, right, n);

    if (dryWetRuns)
    {
        // Wet full up to the middle, dry full from the middle on.
        const FreezeMachineArray& m = in.dryWet;
        float wet = std::min(1.0f, 2.0f * m.values[0]);
        float dry = std::min(1.0f, 2.0f - 2.0f * m.values[0]);
        for (int i = 0; i < n; ++i)
        {
            if (m.varies != 0)
            {
                wet = std::min(1.0f, 2.0f * m.values[i]);
                dry = std::min(1.0f, 2.0f - 2.0f * m.values[i]);
            }
            left[i] = wet * left[i] + dry * inputCopy[0][i];
            right[i] = wet * right[i] + dry * inputCopy[1][i];
        }
    }

    if (fadeRuns)
    {
        // f x + (1 - f) input, in the form that leaves a block equal to its input exactly so.
        for (int i = 0; i < n; ++i)
        {
            const float f = onFade;
            left[i] = inputCopy[0][i] + f * (left[i] - inputCopy[0][i]);
            right[i] = inputCopy[1][i] + f * (right[i] - inputCopy[1][i]);
            onFade = in.on ? std::min(1.0f, onFade + fadeStep) : std::max(0.0f, onFade - fadeStep);
        }
    }
}

template <class Capture>
void BasicFreezeMachine<Capture>::movePosition(const FreezeMachineArray& freeze, float step, int n)
{
    if (freeze.isConstant(1.0f) && position >= 4.0f)
    {
        // Held fully frozen: every slot at full weight, no dry signal.
        position = 4.0f;
        for (int k = 0; k < nbrSlots; ++k)
        {
            slotTrigger[k] = 1.0f;
            slotGain[k][0] = 1.0f;
            slotGainPerSample[k] = 0;
        }
        dryGain[0] = 0.0f;
        dryGainPerSample = 0;
        return;
    }
    if (freeze.isConstant(0.0f) && position <= 0.0f)
    {
        // Held released: dry, and disarmed until a capture value arms the engine again.
        position = 0.0f;
        for (int k = 0; k < nbrSlots; ++k)
        {
            slotTrigger[k] = 0.0f;
            slotGain[k][0] = 0.0f;
            slotGainPerSample[k] = 0;
        }
        dryGain[0] = 1.0f;
        dryGainPerSample = 0;
        armed = false;
        armRamp = 0.0f;
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        // The position moves one step towards the target and past it, so that a target between
        // 0 and 4 keeps it within one step.
        const float target = 4.0f * freeze.at(i);
        const float old = position;
        if (target > position && position < 4.0f)
        {
            position = std::min(4.0f, position + step);
        }
        else if (position > target && position > 0.0f)
        {
            position = std::max(0.0f, position - fallStep);
        }
        // Rising past k engages slot k; falling to k or below releases it.
        const int c0 = int(std::ceil(old));
        const int c1 = int(std::ceil(position));
        for (int k = c0; k < c1; ++k)
        {
            slotTrigger[k] = 1.0f;
        }
        for (int k = c1; k < c0; ++k)
        {
            slotTrigger[k] = 0.0f;
        }
        dryGain[i] = (4.0f - position) / 4.0f;
        for (int k = 0; k < nbrSlots; ++k)
        {
            // Slot k fades in between the positions k and k + 1.
            slotGain[k][i] = std::min(1.0f, std::max(0.0f, position - float(k)));
        }
    }
    for (int k = 0; k < nbrSlots; ++k)
    {
        slotGainPerSample[k] = 1;
    }
    dryGainPerSample = 1;
}

template <class Capture> void BasicFreezeMachine<Capture>::fadeInWetPath(float step, int n)
{
    using freezemachine::weightAt;
    const float d0 = dryGain[0];
    float g0[nbrSlots];
    for (int k = 0; k < nbrSlots; ++k)
    {
        g0[k] = slotGain[k][0];
    }
    float a = armRamp;
    for (int i = 0; i < n; ++i)
    {
        const float d = dryGainPerSample != 0 ? dryGain[i] : d0;
        dryGain[i] = a * d + (1.0f - a);
        for (int k = 0; k < nbrSlots; ++k)
        {
            const float g = slotGainPerSample[k] != 0 ? slotGain[k][i] : g0[k];
            slotGain[k][i] = g * a;
        }
        a = std::min(1.0f, a + step);
    }
    armRamp = a;
    for (int k = 0; k < nbrSlots; ++k)
    {
        slotGainPerSample[k] = 1;
    }
    dryGainPerSample = 1;
}

template <class Capture>
void BasicFreezeMachine<Capture>::applyScanGate(const FreezeMachineArray& scan, float shape,
                                                const bool frozen[], int n)
{
    for (int k = 0; k < nbrSlots; ++k)
    {
        Block& out = gateOut[k];
        if (!frozen[k])
        {
            // A slot that is not frozen keeps its gate where it is.
            out[0] = gateValue[k];
            gateRamping[k] = 0;
        }
        else
        {
            Block& target = gateTarget[k];
            if (scan.varies == 0)
            {
                target[0] = mfx::dsp::ctrl::cyclicGateGain(scan.values[0], shape, k);
                gateTargetPerSample[k] = 0;
            }
            else
            {
                for (int i = 0; i < n; ++i)
                {
                    target[i] = mfx::dsp::ctrl::cyclicGateGain(scan.values[i], shape, k);
                }
                gateTargetPerSample[k] = 1;
            }
            if (gateTargetPerSample[k] == 0 && target[0] == gateValue[k])
            {
                out[0] = gateValue[k];
                gateRamping[k] = 0;
            }
            else
            {
                // The gate slews towards its target by at most gateSlew per sample.
                float g = gateValue[k];
                for (int i = 0; i < n; ++i)
                {
                    const float t = target[gateTargetPerSample[k] != 0 ? i : 0];
                    g = std::min(g + gateSlew, std::max(g - gateSlew, t));
                    out[i] = g;
                }
                gateValue[k] = g;
                gateRamping[k] = 1;
            }
        }

        Block& gain = slotGain[k];
        if (slotGainPerSample[k] == 0 && gateRamping[k] == 0)
        {
            gain[0] *= out[0];
        }
        else
        {
            const float g0 = gain[0];
            for (int i = 0; i < n; ++i)
            {
                const float g = slotGainPerSample[k] != 0 ? gain[i] : g0;
                gain[i] = g * out[gateRamping[k] != 0 ? i : 0];
            }
            slotGainPerSample[k] = 1;
        }
    }
}

template <class Capture>
void BasicFreezeMachine<Capture>::runVoices(const FreezeMachineInputs& in, const bool frozen[],
                                            int n)
{
    using namespace freezemachine;
    std::fill(bus[0].begin(), bus[0].begin() + n, 0.0f);
    std::fill(bus[1].begin(), bus[1].begin() + n, 0.0f);
    for (int k = 0; k < nbrSlots; ++k)
    {
        if ((slotActive[k] != 0) != frozen[k])
        {
            // A newly frozen capture slot goes to its voice.
            if (frozen[k])
            {
                voices[k]->copyFreezeState(capture->freeze, k);
            }
            slotActive[k] = frozen[k] ? 1 : 0;
        }
        if (slotActive[k] == 0)
        {
            continue;
        }

        // Voice k replays slot k alone, on silence, with the slot's own settings.
        const FreezeMachineSlotSettings& s = in.slots[k];
        for (int j = 0; j < nbrSlots; ++j)
        {
            paramValues[paramSlotFreeze(j)] = 1.0f;
            paramValues[paramSlotGain(j)] = (j == k) ? 1.0f : 0.0f;
        }
        paramValues[paramCombMix] = s.combMix;
        paramValues[paramCombNumber] = s.combNumber;
        paramValues[paramDryMode] = 0.0f;
        paramValues[paramLevel] = 0.5f;
        paramValues[paramCrystalAmount] = s.crystalAmount;
        paramValues[paramCrystalRadius] = s.crystalRadius;
        runInstance(*voices[k], voiceIn[0].data(), voiceIn[1].data(), n);

        const FreezeMachineArray& level = in.level[k];
        const Block& gain = slotGain[k];
        const int32_t gainPerSample = slotGainPerSample[k];
        for (int c = 0; c < 2; ++c)
        {
            float* const out = voiceOut[c][k].data();
            std::memcpy(out, instOut[c].data(), sizeof(float) * size_t(n));
            float* const sum = bus[c].data();
            if (level.varies == 0 && gainPerSample == 0)
            {
                // A held weight: one product for the block, nothing to add at weight 0.
                const float w = level.values[0] * gain[0];
                if (w != 0.0f)
                {
                    for (int i = 0; i < n; ++i)
                    {
                        sum[i] += out[i] * w;
                    }
                }
            }
            else
            {
                for (int i = 0; i < n; ++i)
                {
                    sum[i] += out[i] * level.at(i) * weightAt(gain.data(), gainPerSample, i);
                }
            }
        }
    }
}

template <class Capture> void BasicFreezeMachine<Capture>::mixDry(float* left, float* right, int n)
{
    // Equal power: the dry input at sqrt(d), the voices at sqrt(1 - d).
    float* const io[2] = {left, right};
    if (dryGainPerSample != 0)
    {
        for (int c = 0; c < 2; ++c)
        {
            float* const x = io[c];
            const float* const b = bus[c].data();
            for (int i = 0; i < n; ++i)
            {
                const float d = dryGain[i];
                x[i] = std::sqrt(d) * x[i] + std::sqrt(std::max(0.0f, 1.0f - d)) * b[i];
            }
        }
        return;
    }
    const float d = dryGain[0];
    if (d == 1.0f)
    {
        return; // the input as it is
    }
    if (d == 0.0f)
    {
        std::memcpy(left, bus[0].data(), sizeof(float) * size_t(n));
        std::memcpy(right, bus[1].data(), sizeof(float) * size_t(n));
        return;
    }
    const float gd = std::sqrt(d);
    const float gw = std::sqrt(std::max(0.0f, 1.0f - d));
    for (int c = 0; c < 2; ++c)
    {
        float* const x = io[c];
        const float* const b = bus[c].data();
        for (int i = 0; i < n; ++i)
        {
            x[i] = gd * x[i] + gw * b[i];
        }
    }
}

template <class Capture>
template <class Instance>
void BasicFreezeMachine<Capture>::runInstance(Instance& instance, const float* inL,
                                              const float* inR, int n)
{
    // Every parameter on every call, changed or not.
    for (int p = 0; p < nbrParams; ++p)
    {
        events[p].param.value = paramValues[p];
    }
    signalBuf[0] = 0.0f;
    float* const dst[2] = {instOut[0].data(), instOut[1].data()};
    const float* const src[2] = {inL, inR};
    float* const sig[1] = {signalBuf.data()};
    mfx::piapi::ProcInfo proc;
    proc.dst = dst;
    proc.src = src;
    proc.srcAux = sig;
    proc.nbrSrcChn = 2;
    proc.nbrDstChn = 2;
    proc.nbrSpl = n;
    proc.events = eventList.data();
    proc.nbrEvents = nbrParams;
    if constexpr (std::is_same_v<Instance, Capture>)
    {
        instance.run(proc);
    }
    else
    {
        instance.process(proc);
    }
}
