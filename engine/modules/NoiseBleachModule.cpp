/*
 * Runs an eight-band gate over a stereo block, with an optional auxiliary pair, and derives
 * suggested band levels from its meters. process() packs its arguments into arrays for
 * processBands(), which fills a control block, runs the gate, passes the side results to analyse()
 * and then applies the dry/wet mix and the on/off fade. The control block works both ways:
 * settings go in, gains and meters come out. The analysis takes one band per processed block,
 * chosen by a cursor, so a full round needs eight blocks.
 */
#include "engine/modules/NoiseBleachModule.h"

#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/shaping/nzbl/NoiseBleach.h"
#include "engine/units/adapters/FxEffectCall.h"

#include <algorithm>
#include <cmath>

using mfx::pi::nzbl::NoiseBleach;
using modules::clampNan;
using modules::maxModuleBlock;

namespace
{

// Weights of the suggested band levels, low band first, and the share of the measure they take.
constexpr float bleachWeights[8] = {2.26f, 1.8f, 1.6f, 1.4f, 1.24f, 1.15f, 1.11f, 0.9f};
constexpr float cleanWeights[8] = {2.3f, 1.85f, 1.7f, 1.5f, 1.25f, 1.15f, 1.1f, 1.0f};
constexpr float gateWeights[8] = {2.0f, 1.8f, 1.6f, 1.4f, 1.3f, 1.2f, 1.1f, 1.0f};
constexpr float bleachShare = 0.46f;
constexpr float cleanShare = 0.33f;
constexpr float gateShare = 0.4f;
// A band whose floored meter averages no more than this has too little to go on.
constexpr float minimumMean = 0.001f;
constexpr float meterCap = 10.0f;

} // namespace

NoiseBleachAnalysis::NoiseBleachAnalysis()
{
    // The rings start at -1, a value that floored meters, stored at 0 or above, do not reach.
    // analyse() suggests nothing until every entry has been replaced.
    std::fill(&capped[0][0], &capped[0][0] + nbrBands * historyLength, -1.0f);
    std::fill(&floored[0][0], &floored[0][0] + nbrBands * historyLength, -1.0f);
}

// Only the current values return to 0. The history rings and their write position stay, so
// measuring resumes after a bypass where it stopped.
void NoiseBleachAnalysis::clearValues()
{
    std::fill(&waveform[0][0], &waveform[0][0] + nbrBands * modules::maxModuleBlock, 0.0f);
    std::fill(std::begin(finalGain), std::end(finalGain), 0.0f);
    std::fill(std::begin(gateGain), std::end(gateGain), 0.0f);
    std::fill(std::begin(meter), std::end(meter), 0.0f);
    std::fill(std::begin(peak), std::end(peak), 0.0f);
    std::fill(std::begin(suggestion), std::end(suggestion), 0.0f);
}

NoiseBleachModule::NoiseBleachModule(double sampleRate)
    : rate(sampleRate), inverseRate(float(1.0 / sampleRate)), inL(size_t(maxModuleBlock), 0.0f),
      inR(size_t(maxModuleBlock), 0.0f), outL(size_t(maxModuleBlock), 0.0f),
      outR(size_t(maxModuleBlock), 0.0f), auxInL(size_t(maxModuleBlock), 0.0f),
      auxInR(size_t(maxModuleBlock), 0.0f), auxOutL(size_t(maxModuleBlock), 0.0f),
      auxOutR(size_t(maxModuleBlock), 0.0f)
{
    std::fill(std::begin(cachedValues), std::end(cachedValues), -1.0f);
    // The gate keeps no reference to the host past its construction.
    mfx::PluginPoolHostMini host(-1);
    gate = std::make_unique<NoiseBleach>(host);
    int latency = 0;
    // The gate is prepared for the same block limit as the module's buffers, which is why
    // processBands() must split anything longer.
    gate->reset(rate, maxModuleBlock, latency);
}

NoiseBleachModule::~NoiseBleachModule() = default;

// Resets the gate but keeps the meter history, the cursor, the fade and the auxiliary gain.
void NoiseBleachModule::setSampleRate(double newRate)
{
    rate = newRate;
    inverseRate = float(1.0 / newRate);
    int latency = 0; // not compensated
    gate->reset(rate, maxModuleBlock, latency);
}

// The gain is carried from block to block and moves by at most auxGainStep per sample, so a jump
// of the target becomes a ramp. It acts on the pair before the gate reads it.
void NoiseBleachModule::fadeAuxiliary(float* auxLeft, float* auxRight, float target, int32_t count)
{
    float g = auxGain;
    // A NaN target fails both comparisons, which leaves the gain where it is.
    const bool moving = g > target || g < target;
    if (!moving && !(g > 0.0f))
    {
        // Held at no gain: silence, not a multiplication by zero.
        std::fill(auxLeft, auxLeft + count, 0.0f);
        std::fill(auxRight, auxRight + count, 0.0f);
        return;
    }
    // Each sample by the gain, which then steps towards the target without passing it.
    for (int32_t k = 0; k < count; ++k)
    {
        auxLeft[k] *= g;
        auxRight[k] *= g;
        if (g > target)
            g = std::max(g - auxGainStep, target);
        else if (g < target)
            g = std::min(g + auxGainStep, target);
    }
    auxGain = g;
}

void NoiseBleachModule::process(
    float* left, float* right, float* auxLeft, float* auxRight, const float* sub0,
    int32_t sub0Varies, bool solo0, const float* sub1, int32_t sub1Varies, bool solo1,
    const float* sub2, int32_t sub2Varies, bool solo2, const float* sub3, int32_t sub3Varies,
    bool solo3, const float* sub4, int32_t sub4Varies, bool solo4, const float* sub5,
    int32_t sub5Varies, bool solo5, const float* sub6, int32_t sub6Varies, bool solo6,
    const float* sub7, int32_t sub7Varies, bool solo7, bool lrLink, bool gateSwitch,
    bool cleanSwitch, bool bleachSwitch, float general, const float* dryWet, int32_t dryWetVaries,
    bool on, int32_t count, bool waveform)
{
    const float* const levels[nbrBands] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
    const int32_t varies[nbrBands] = {sub0Varies, sub1Varies, sub2Varies, sub3Varies,
                                      sub4Varies, sub5Varies, sub6Varies, sub7Varies};
    const bool solos[nbrBands] = {solo0, solo1, solo2, solo3, solo4, solo5, solo6, solo7};
    processBands(left, right, auxLeft, auxRight, levels, varies, solos, lrLink, gateSwitch,
                 cleanSwitch, bleachSwitch, general, dryWet, dryWetVaries, on, count, waveform);
}

void NoiseBleachModule::processBands(float* left, float* right, float* auxLeft, float* auxRight,
                                     const float* const* levels, const int32_t* levelVaries,
                                     const bool* solos, bool lrLink, bool gateSwitch,
                                     bool cleanSwitch, bool bleachSwitch, float general,
                                     const float* dryWet, int32_t dryWetVaries, bool on,
                                     int32_t count, bool waveform)
{
    // The unit hands at most 64 samples; anything longer runs as 64-sample pieces.
    if (count > maxModuleBlock)
    {
        for (int32_t done = 0; done < count; done += maxModuleBlock)
        {
            // A varying pointer moves on by the samples already done, while a constant one (varies
            // 0) stays on its single value. A call of 150 samples runs as 64, 64 and 22, and each
            // piece that is processed moves the cursor on by one band.
            const float* piece[nbrBands];
            for (int32_t n = 0; n < nbrBands; ++n)
                piece[n] = levels[n] + done * levelVaries[n];
            // Offsetting a null pointer would make a missing pair look present to the piece.
            const auto at = [done](float* p) { return p != nullptr ? p + done : nullptr; };
            processBands(left + done, right + done, at(auxLeft), at(auxRight), piece, levelVaries,
                         solos, lrLink, gateSwitch, cleanSwitch, bleachSwitch, general,
                         dryWet + done * dryWetVaries, dryWetVaries, on,
                         std::min(maxModuleBlock, count - done), waveform);
        }
        return;
    }
    // Both channels are needed: with one missing, the pair counts as absent and the other channel
    // is left as it is.
    const bool aux = auxLeft != nullptr && auxRight != nullptr;
    // This comes before the bypass test, so the pair's gain keeps following the first dry/wet
    // value while the module is off. With a pair, even an empty block must therefore bring one
    // dryWet value.
    if (aux)
        fadeAuxiliary(auxLeft, auxRight, dryWet[0], count);
    // On a bypass the main pair passes untouched, and the gate, cursor and history stand still. A
    // varying mix is processed even when it starts at 0, because later samples may need the
    // result.
    if (count < 1 || (dryWet[0] == 0.0f && dryWetVaries == 0) || fade.idle(on))
    {
        analysis.clearValues();
        return;
    }
    fade.start(on);

    // The gate's output will overwrite left and right, and both the mix and the crossfade at the
    // end need the input as it arrived.
    std::copy(left, left + count, dryL);
    std::copy(right, right + count, dryR);
    const bool fading = fade.active(on);

    // Parameter 0, the global level, is held at 1; 1 to 8 are the band levels.
    FxParamEvents batch(cachedValues, events, eventList);
    batch.offer(0, 1.0f, false);
    for (int32_t n = 0; n < nbrBands; ++n)
        batch.offer(n + 1, levels[n][0], levelVaries[n] != 0);
    lastEventCount = batch.size();

    // Clearing makes any band the gate leaves unwritten read as silence instead of an earlier
    // block's samples.
    std::fill(&bands[0][0], &bands[0][0] + 2 * nbrBands * maxModuleBlock, 0.0f);
    // Rebuilt for each block, because the same array also holds the results that analyse() read
    // last time.
    std::fill(std::begin(control), std::end(control), 0.0f);
    for (int32_t n = 0; n < nbrBands; ++n)
    {
        control[controlSlotBand + n] = -1.0f;
        control[controlSlotAmount + n] = 1.0f;
        control[controlSlotSecond + n] = -1.0f;
        control[controlSolo + n] = solos[n] ? 1.0f : 0.0f;
    }
    control[controlLink] = lrLink ? 1.0f : 0.0f;
    control[controlGeneral] = general;
    control[controlAuxPair] = aux ? 1.0f : 0.0f;
    control[controlCursor] = float(cursor);
    control[controlWaveform] = waveform ? 1.0f : 0.0f;

    // The caller's block is processed in place, but the gate gets separate source and destination
    // buffers, so its writes cannot disturb input it has yet to read.
    std::copy(left, left + count, inL.data());
    std::copy(right, right + count, inR.data());
    if (aux)
    {
        std::copy(auxLeft, auxLeft + count, auxInL.data());
        std::copy(auxRight, auxRight + count, auxInR.data());
    }

    // The gate clears its removed-noise destinations whether it fills them or not, so they are
    // always the module's own buffers; only with a pair do they go back out.
    float* dst[NoiseBleach::nbrDestinations];
    dst[0] = outL.data();
    dst[1] = outR.data();
    dst[NoiseBleach::dstNoise] = auxOutL.data();
    dst[NoiseBleach::dstNoise + 1] = auxOutR.data();
    for (int32_t b = 0; b < 2 * nbrBands; ++b)
        dst[NoiseBleach::dstListen + b] = bands[b];
    dst[NoiseBleach::dstSide] = control;
    const float* const src[4] = {inL.data(), inR.data(), auxInL.data(), auxInR.data()};
    mfx::piapi::ProcInfo proc = fxProcInfo(dst, NoiseBleach::nbrDestinations, src, 2, count, batch);
    gate->process(proc);

    std::copy(outL.data(), outL.data() + count, left);
    std::copy(outR.data(), outR.data() + count, right);
    if (aux)
    {
        std::copy(auxOutL.data(), auxOutL.data() + count, auxLeft);
        std::copy(auxOutR.data(), auxOutR.data() + count, auxRight);
    }

    analyse(gateSwitch, cleanSwitch, bleachSwitch, solos, count);
    // Moved only after analyse(), which must read the same band that the gate was given as the
    // cursor.
    cursor = (cursor + 1) % nbrBands;

    // The mix comes first and the fade last, so fading out ends at the plain input whatever the
    // mix is. At m = 0.75 the wet gain is 1 and the dry gain 0.5.
    modules::mixTwoSegment(left, right, dryL, dryR, dryWet, dryWetVaries, count);
    if (fading)
        fade.crossfade(left, right, dryL, dryR, count, on);
}

// Each call records the cursor's band; suggestions are worked out only in a block where a switch
// goes from off to on.
void NoiseBleachModule::analyse(bool gateSwitch, bool cleanSwitch, bool bleachSwitch,
                                const bool* solos, int32_t count)
{
    NoiseBleachAnalysis& a = analysis;
    const int32_t b = cursor;
    // The first eight rows hold one channel's bands and the next eight the other's, so a band's
    // two rows lie nbrBands apart.
    const float* l = bands[b];
    const float* r = bands[nbrBands + b];
    for (int32_t k = 0; k < count; ++k)
    {
        // NaN needs its own test because std::clamp would let it through to the stored waveform.
        const float m = 0.5f * (l[k] + r[k]);
        a.waveform[b][k] = std::isnan(m) ? 0.0f : std::clamp(m, -1.0f, 1.0f);
    }
    a.finalGain[b] = control[NoiseBleach::sideFinalGain + b];
    a.gateGain[b] = control[NoiseBleach::sideGateGain + b];
    const float meter = control[NoiseBleach::sideMeter + b];
    a.meter[b] = meter;
    // The capped copy serves for the minimum, the floored one for the maximum and the mean. A
    // meter of -2 is stored as -2 and 0, a meter of 12 as 10 and 12.
    a.capped[b][a.writePos] = std::min(meter, meterCap);
    a.floored[b][a.writePos] = std::max(meter, 0.0f);
    // Peaks fall by 1 per second of processed audio: 64 samples at 48000 Hz take off about 0.0013.
    // All bands fall in each block, but only the cursor's band can rise.
    const float fall = float(count) * inverseRate;
    for (float& p : a.peak)
        p = std::max(p - fall, 0.0f);
    a.peak[b] = std::max(a.peak[b], meter);
    // The position advances only after the last band, so one column holds one round of all bands
    // and a full turn of the ring takes 8 * historyLength blocks.
    if (b == nbrBands - 1 && ++a.writePos == NoiseBleachAnalysis::historyLength)
    {
        a.writePos = 0;
        a.historyFull = true;
    }

    const bool risingBleach = bleachSwitch && !previousBleach;
    const bool risingClean = cleanSwitch && !previousClean;
    const bool risingGate = gateSwitch && !previousGate;
    // Stored before the early return, so a press made while the history is still filling is used
    // up and does not take effect later.
    previousBleach = bleachSwitch;
    previousClean = cleanSwitch;
    previousGate = gateSwitch;
    if (!a.historyFull || !(risingBleach || risingClean || risingGate))
        return;

    // When several switches rise in the same block, bleach wins over clean, and clean over gate.
    const float* weights = risingBleach ? bleachWeights : risingClean ? cleanWeights : gateWeights;
    const float share = risingBleach ? bleachShare : risingClean ? cleanShare : gateShare;
    // While a band is soloed, the bands without solo get -1, which lies outside the 0 to 1 range
    // of a computed suggestion.
    const bool anySolo = std::any_of(solos, solos + nbrBands, [](bool s) { return s; });
    for (int32_t n = 0; n < nbrBands; ++n)
    {
        const float* c = a.capped[n];
        const float* f = a.floored[n];
        const int32_t len = NoiseBleachAnalysis::historyLength;
        // A meter that stood still between 0 and 10 has equal extremes and gets a suggestion of 0.
        const float minCapped = *std::min_element(c, c + len);
        const float maxFloored = *std::max_element(f, f + len);
        double sum = 0.0;
        for (int32_t i = 0; i < len; ++i)
            sum += double(f[i]);
        // Bleach and clean scale the maximum, gate the mean. For the lowest band, a maximum of 0.5
        // gives 2.26 * 0.5 * 0.46 = 0.52 with bleach, and a mean of 0.25 gives 2 * 0.25 * 0.4 =
        // 0.2 with gate.
        const float mean = float(sum / double(len));
        if (anySolo && !solos[n])
            a.suggestion[n] = -1.0f;
        else if (maxFloored > minCapped && mean > minimumMean)
            a.suggestion[n] = clampNan(
                weights[n] * (risingBleach || risingClean ? maxFloored : mean) * share, 0.0f, 1.0f);
        else
            a.suggestion[n] = 0.0f;
    }
    a.suggestionsReady = true;
}
