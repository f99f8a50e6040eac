/*
 * Filters a stereo block in place with one of three engines, chosen by type: a state-variable
 * pair, a ladder, or a vowel filter. process cuts the block into pieces, and processPiece takes
 * each one through the fade, the optional all-pass stage on either side of the engine, and the
 * final mix with a saved copy of the input. Settings taken up at the start of a piece are kept in
 * cached members that design and the ladder read later, so they must be refreshed before an engine
 * runs. A cached cutoff of -1 asks the state-variable pair for a new design.
 */
#include "engine/modules/FilterModule.h"

#include "engine/modules/CutoffLaw.h"

#include "dsp/shaping/colorme/ColorMe.h"
#include "dsp/shaping/distapf/DistApf.h"
#include "dsp/shaping/moog1/MoogLpf.h"
#include "engine/units/FxTypeIds.h"
#include "engine/units/adapters/FxEffectCall.h"
#include "engine/units/bindings/AdapterBindings.h"

#include <algorithm>
#include <cmath>

using modules::clampNan;
using modules::maxModuleBlock;

namespace
{

// The all-pass stage's inputs: "Gain", "Slewrate", "OverSmp".
constexpr int32_t nbrAllPassInputs = 3;
// The ladder's inputs after its mode: "Variant", "Cutoff", "Reso", "GComp", the side-chain and
// self modulation controls ("SideCH ENA", "SideCH AMP", "Self ENA", "Self AMP", "Self LPF").
constexpr int32_t nbrLadderInputs = 9;
// Positions in the input array of runLadder; every input not named here stays at zero.
constexpr int32_t ladderCutoff = 1;
constexpr int32_t ladderReso = 2;
constexpr int32_t ladderGainComp = 3;
constexpr float ladderResoScale = 0.5f;
constexpr float ladderGainCompValue = 0.3f;

// The vowel filter's formant resonance and selectivity from "Reso".
constexpr float formantResoScale = 0.8f;
// With "Reso" from 0 to 1 the resonance runs from 0.2 to 1.0 and never reaches zero.
constexpr float formantResoFloor = 0.2f;

// These have static storage because block() keeps a pointer to the value, not the value itself.
const float zeroValue = 0.0f;
const float oneValue = 1.0f;

// The adapters take the unit's parameter form, whose arrays they only read.
FxParamBlock block(const float* values, int32_t varies)
{
    // The cast is sound only while the adapters do not write: some callers pass the constants
    // above, and writing to those is undefined behaviour.
    return {const_cast<float*>(values), varies};
}

// Its address serves as the factory that each adapter receives, one instantiation per effect
// class.
template <class Effect>
std::unique_ptr<mfx::piapi::PluginInterface> makeEffect(mfx::piapi::HostInterface& host)
{
    return std::make_unique<Effect>(host);
}

} // namespace

FilterModule::FilterModule(double sampleRate)
    : rate(sampleRate), formantInL(size_t(maxModuleBlock), 0.0f),
      formantInR(size_t(maxModuleBlock), 0.0f), formantOutL(size_t(maxModuleBlock), 0.0f),
      formantOutR(size_t(maxModuleBlock), 0.0f),
      allPass(sampleRate, fxAdapterTraits(FxTypeId::woxDistApf),
              &makeEffect<mfx::pi::distapf::DistApf>, fxbind::hooksOf<mfx::pi::distapf::DistApf>()),
      ladder(sampleRate, fxAdapterTraits(FxTypeId::woxMoogLpf),
             &makeEffect<mfx::pi::moog1::MoogLpf>, fxbind::hooksOf<mfx::pi::moog1::MoogLpf>())
{
    cutoffLaw(); // built here, not on the audio thread
    // Settings between 0 and 1 never make runFormant produce -1, so no cache entry starts out
    // equal to a real value.
    std::fill(std::begin(formantCache), std::end(formantCache), -1.0f);
    formant = std::make_unique<mfx::pi::colorme::ColorMe>(formantHost);
    int latency = 0;
    formant->reset(rate, maxModuleBlock, latency);
}

FilterModule::~FilterModule() = default;

void FilterModule::setSampleRate(double newRate)
{
    if (newRate == rate)
        return;
    rate = newRate;
    svf[0].reset();
    svf[1].reset();
    // The filter coefficients depend on the rate, so even an unchanged cutoff must be designed
    // again.
    cachedCutoff = -1.0f;
    int latency = 0; // not compensated
    formant->reset(rate, maxModuleBlock, latency);
    allPass.reset(rate);
    ladder.reset(rate);
}

// The square root spreads the low end: "Reso" 0 gives 0.25, 0.25 gives 0.5 x 21.75 + 0.25 =
// 11.125, and 1 gives 22.
float FilterModule::qFromReso(float reso)
{
    return clampNan(std::sqrt(reso) * resonanceScale + minQ, minQ, maxQ);
}

float FilterModule::warpCutoff(float cutoff, float t)
{
    float scale = 1.0f, offset = 0.0f;
    if (t < 0.5f)
        scale = 2.0f * t;
    else if (t > 0.5f)
        offset = (t - 0.5f) * 2.0f;
    return clampNan(cutoff * scale + offset, 0.0f, 1.0f);
}

// The middle of the range, 0.5, gives 20 x 32 = 640 Hz.
double FilterModule::cutoffHz(float warpedCutoff)
{
    return cutoffLaw().convNrmToNat(double(warpedCutoff));
}

void FilterModule::process(float* left, float* right, const float* cutoff, int32_t cutoffVaries,
                           float reso, int32_t type, const float* transpose,
                           int32_t transposeVaries, bool poleSwitch, float /*dflValue*/,
                           const float* apfGain, int32_t apfGainVaries, const float* apfSlew,
                           int32_t apfSlewVaries, bool apfPre, const float* apfMix,
                           int32_t apfMixVaries, const float* dryWet, int32_t dryWetVaries, bool on,
                           int32_t count)
{
    // The unit hands at most 64 samples; anything longer runs as 64-sample pieces.
    for (int32_t done = 0; done < count; done += maxModuleBlock)
    {
        // The varies flag doubles as the stride, so it must be 0 or 1: at done = 64 a moving
        // control advances 64 values, while a constant one stays on its single value.
        const auto at = [done](const float* v, int32_t varies) { return v + done * varies; };
        processPiece(left + done, right + done, at(cutoff, cutoffVaries), cutoffVaries, reso, type,
                     at(transpose, transposeVaries), transposeVaries, poleSwitch,
                     at(apfGain, apfGainVaries), apfGainVaries, at(apfSlew, apfSlewVaries),
                     apfSlewVaries, apfPre, at(apfMix, apfMixVaries), apfMixVaries,
                     at(dryWet, dryWetVaries), dryWetVaries, on,
                     std::min(maxModuleBlock, count - done));
    }
}

void FilterModule::processPiece(float* left, float* right, const float* cutoff,
                                int32_t cutoffVaries, float reso, int32_t type,
                                const float* transpose, int32_t transposeVaries, bool poleSwitch,
                                const float* apfGain, int32_t apfGainVaries, const float* apfSlew,
                                int32_t apfSlewVaries, bool apfPre, const float* apfMix,
                                int32_t apfMixVaries, const float* dryWet, int32_t dryWetVaries,
                                bool on, int32_t count)
{
    if (count < 1)
        return;
    // While nothing runs the dry delay still hears the input; out of a block that mixed the
    // delayed dry signal, a block passed untouched glides back to the input.
    if (fade.idle(on))
    {
        dry.idle(left, right, count);
        return;
    }
    fade.start(on);
    // Only a constant 0 takes this way out; a moving control that starts at 0 still needs the
    // engines. The engines and the all-pass stage are not run here, so their states wait for the
    // next mixed block.
    if (dryWetVaries == 0 && dryWet[0] == 0.0f)
    {
        dry.pass(left, right, count);
        return;
    }

    // The input: the dry side of the mix and of the on/off crossfade alike.
    std::copy(left, left + count, dryL);
    // The copies must be taken before the first stage, since all stages overwrite left and right.
    std::copy(right, right + count, dryR);
    const bool fading = fade.active(on);

    // Out-of-range types fall to the nearest end: 20 runs as 14, -3 as 0.
    type = std::clamp(type, int32_t(0), nbrTypes - 1);
    const float q = qFromReso(reso);
    const int32_t pole = poleSwitch ? 1 : 0;
    // Only the first transpose value of a piece is taken, so for the first two engines a moving
    // "TRANSP" is followed once per piece, with a new design each time. This runs for every type,
    // because the ladder reads cachedTranspose too and a return from another engine must count as
    // a change of type.
    if (q != filterQ || type != cachedType || pole != cachedPole ||
        transpose[0] != cachedTranspose || transposeVaries != 0)
    {
        filterQ = q;
        cachedType = type;
        cachedPole = pole;
        cachedTranspose = transpose[0];
        cachedCutoff = -1.0f;
    }

    // A constant mix of 0 skips the stage altogether, and its delay is then left out of the dry
    // alignment below.
    const bool allPassOn = !(apfMixVaries == 0 && apfMix[0] == 0.0f);
    if (allPassOn && apfPre)
        runAllPass(left, right, apfGain, apfGainVaries, apfSlew, apfSlewVaries, apfMix,
                   apfMixVaries, count);

    // The ladder's mode counts from its first type, so type 7 becomes mode 4.
    if (type < firstLadderType)
        runStateVariable(left, right, cutoff, cutoffVaries, count);
    else if (type < firstFormantType)
        runLadder(left, right, cutoff, cutoffVaries, reso, type - firstLadderType, count);
    else
        runFormant(left, right, cutoff, cutoffVaries, reso, transpose, transposeVaries, poleSwitch,
                   count);

    if (allPassOn && !apfPre)
        runAllPass(left, right, apfGain, apfGainVaries, apfSlew, apfSlewVaries, apfMix,
                   apfMixVaries, count);

    // The dry signal meets the chain's output in time: as late as the ladder's 4x chain and
    // the all-pass stage make it.
    double late = allPassOn ? allPass.getEffectDelay() : 0.0;
    // The stages run in series, so their delays add up; the state-variable and vowel engines
    // contribute none.
    if (type >= firstLadderType && type < firstFormantType)
        late += ladder.getEffectDelay();
    dry.setDelay(late);
    const float* mixDryL = dryL;
    const float* mixDryR = dryR;
    // Both branches feed the input copies to the delay, so its history has no gap when the delay
    // changes from or to zero.
    if (dry.isDelayed())
    {
        dry.mix(dryL, dryR, count);
        mixDryL = dry.left();
        mixDryR = dry.right();
    }
    else
        dry.idle(dryL, dryR, count);
    modules::mixTwoSegment(left, right, mixDryL, mixDryR, dryWet, dryWetVaries, count);
    // The on/off fade comes last, over the finished mix, and goes against the undelayed input,
    // which is what the module passes once it is off.
    if (fading)
        fade.crossfade(left, right, dryL, dryR, count, on);
}

void FilterModule::runAllPass(float* left, float* right, const float* apfGain,
                              int32_t apfGainVaries, const float* apfSlew, int32_t apfSlewVaries,
                              const float* apfMix, int32_t apfMixVaries, int32_t count)
{
    // The third input, oversampling, is held at 0. "APF DW" goes in as the adapter's own mix,
    // separate from the module's Dry/Wet.
    const FxParamBlock inputs[nbrAllPassInputs] = {
        block(apfGain, apfGainVaries), block(apfSlew, apfSlewVaries), block(&zeroValue, 0)};
    allPass.process(left, right, inputs, nbrAllPassInputs, block(apfMix, apfMixVaries), true,
                    count);
}

// Takes the unwarped cutoff and relies on filterQ, cachedType and cachedTranspose already set by
// processPiece. At 32 kHz the limit is 15680 Hz; at 44.1 kHz it is 21609 Hz, above the top of the
// cutoff law.
void FilterModule::design(float cutoffValue)
{
    // Above half the rate the tangent turns negative and the pair would run away; the top of
    // the cutoff law lies below it from 41 kHz on.
    const double hz = std::min(cutoffHz(warpCutoff(cutoffValue, cachedTranspose)), 0.49 * rate);
    // One design serves both channels, which keeps left and right on the same response.
    svf[0].designFilter(hz, double(filterQ), cachedType, rate);
    svf[1].copyDesign(svf[0]);
}

void FilterModule::runStateVariable(float* left, float* right, const float* cutoff,
                                    int32_t cutoffVaries, int32_t count)
{
    if (cutoffVaries == 0)
    {
        // After an invalidation cachedCutoff is -1, which no cutoff from 0 to 1 equals, so this
        // test also catches changes of Q, type and transpose.
        if (cutoff[0] != cachedCutoff)
        {
            cachedCutoff = cutoff[0];
            design(cachedCutoff);
            redesignCounter = 0;
        }
        for (int32_t k = 0; k < count; ++k)
        {
            left[k] = float(svf[0].tick(double(left[k])));
            right[k] = float(svf[1].tick(double(right[k])));
        }
        return;
    }
    // A new first value restarts the count, so the loop designs at once.
    if (cutoff[0] != cachedCutoff)
        redesignCounter = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        // In a 64-sample piece that starts at count 0, designs fall on samples 0, 17, 34 and 51,
        // and the count ends at 13. The next piece carries on from there only if its first value
        // equals the one last designed.
        if (redesignCounter == 0)
        {
            cachedCutoff = cutoff[k];
            design(cachedCutoff);
        }
        left[k] = float(svf[0].tick(double(left[k])));
        right[k] = float(svf[1].tick(double(right[k])));
        if (++redesignCounter >= redesignPeriod)
            redesignCounter = 0;
    }
}

void FilterModule::runLadder(float* left, float* right, const float* cutoff, int32_t cutoffVaries,
                             float reso, int32_t mode, int32_t count)
{
    // A constant cutoff is read at index 0 only, so one warped value is enough.
    const int32_t n = cutoffVaries != 0 ? count : 1;
    for (int32_t k = 0; k < n; ++k)
        warped[k] = warpCutoff(cutoff[k], cachedTranspose);
    const float ladderResoValue = reso * ladderResoScale;
    FxParamBlock inputs[nbrLadderInputs];
    // Zero everything first, so that the variant, side-chain and self modulation inputs hold a
    // defined value; the three used inputs are set afterwards.
    for (FxParamBlock& in : inputs)
        in = block(&zeroValue, 0);
    inputs[ladderCutoff] = block(warped, cutoffVaries);
    inputs[ladderReso] = block(&ladderResoValue, 0);
    inputs[ladderGainComp] = block(&ladderGainCompValue, 0);
    // The adapter runs fully wet and switched on, because processPiece does the mixing and fading
    // itself.
    ladder.processWithMode(left, right, mode, inputs, nbrLadderInputs, block(&oneValue, 0), true,
                           count);
}

void FilterModule::runFormant(float* left, float* right, const float* cutoff, int32_t cutoffVaries,
                              float reso, const float* transpose, int32_t transposeVaries,
                              bool poleSwitch, int32_t count)
{
    using mfx::pi::colorme::ColorMe;
    // "Reso" 0.5 gives a = 0.6 and a selectivity of 0.36; squaring keeps the selectivity at or
    // below the resonance.
    const float a = reso * formantResoScale + formantResoFloor;
    float values[nbrFormantParams] = {};
    values[ColorMe::paramReso] = a;
    values[ColorMe::paramQ] = a * a;
    values[ColorMe::paramTranspose] = transpose[0];
    values[ColorMe::paramNbrFormants] = poleSwitch ? 1.0f : 0.0f;
    // The cutoff goes in unwarped, since "TRANSP" reaches this engine as a parameter of its own.
    // Both controls are sampled at the start of the piece.
    values[ColorMe::vowelType(1)] = cutoff[0];

    FxParamEvents batch(formantCache, formantEvents, formantEventList);
    for (int32_t i = 0; i < nbrFormantParams; ++i)
    {
        // Only these two parameters can move within a block; the others are offered as steady.
        const bool moving = (i == ColorMe::paramTranspose && transposeVaries != 0) ||
                            (i == ColorMe::vowelType(1) && cutoffVaries != 0);
        batch.offer(i, values[i], moving);
    }

    // The vowel filter reads and writes separate 16-byte aligned buffers, so the caller's pointers
    // need no alignment. They hold maxModuleBlock samples, a limit that process keeps by cutting
    // the block.
    std::copy(left, left + count, formantInL.data());
    std::copy(right, right + count, formantInR.data());
    float* const dst[2] = {formantOutL.data(), formantOutR.data()};
    const float* const src[2] = {formantInL.data(), formantInR.data()};
    mfx::piapi::ProcInfo proc = fxProcInfo(dst, 2, src, 2, count, batch);
    formant->process(proc);
    std::copy(formantOutL.data(), formantOutL.data() + count, left);
    std::copy(formantOutR.data(), formantOutR.data() + count, right);
}
