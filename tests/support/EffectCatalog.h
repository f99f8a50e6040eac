// Every effect of the DSP library in one list: how to build it and what the tests and the
// benchmarks need to know of it. The fault-class table (tests/dsp/EffectFaultClassTest.cpp)
// and the effect benchmarks (bench/dsp/EffectBench.cpp) both run this list, so an effect joins
// both by its row here.
#pragma once

#include "dsp/framework/piapi/HostInterface.h"
#include "dsp/framework/piapi/PluginDescInterface.h"
#include "dsp/framework/piapi/PluginInterface.h"
#include "dsp/freeze/sfreeze/SpectralFreeze.h"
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

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace testsupport
{

// The rates every effect is checked at.
constexpr double catalogRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
constexpr int nbrCatalogRates = 6;

struct EffectRow
{
    enum class Channels
    {
        copyOfOutput0, // one input into two outputs: output 1 equals output 0
        ownStereo      // one input into two outputs: each its own (shifted, modulated) signal
    };
    // State that a reset or a clear keeps by design, so that the same input after them does not
    // give what a fresh effect gives.
    enum Flags : unsigned
    {
        keepsStateOverReset = 1u << 0,
        keepsStateOverClear = 1u << 1,
        // A change of the output channel count between blocks clears the memory.
        clearsOnChannelCountChange = 1u << 2
    };
    struct Setting
    {
        int index;
        float nrm;
    };

    const char* name;
    std::unique_ptr<mfx::piapi::PluginInterface> (*make)(mfx::piapi::HostInterface&);
    // The effect's descriptor, built on its own.
    std::unique_ptr<mfx::piapi::PluginDescInterface> (*makeDesc)();
    int nbrParam;
    Channels channels;
    int latency[nbrCatalogRates]; // at catalogRates
    unsigned flags;
    // The most expensive setting, for the benchmarks.
    std::vector<Setting> heaviest;
    // How long the tail of a voice lasts at the defaults, in seconds: afterwards it is below
    // -120 dB.
    double tailSeconds = 2.0;
    // The largest output magnitude that any setting may give from a voice within [-1, 1].
    float outputBound = 64.0f;
    // The parameters that are gain controls: at either end such a control may raise the output
    // by as much as its text shows (in dB), even beyond the level every other setting keeps.
    std::vector<int> gainControls = {};
    // The effect built in storage that its owner provides (objectSize bytes on an objectAlign
    // boundary), to be destroyed through the interface without freeing that storage.
    mfx::piapi::PluginInterface* (*makeAt)(void* storage, mfx::piapi::HostInterface&) = nullptr;
    size_t objectSize = 0;
    size_t objectAlign = 0;

    bool isGainControl(int index) const
    {
        return std::find(gainControls.begin(), gainControls.end(), index) != gainControls.end();
    }
};

inline EffectRow withOutputBound(EffectRow r, float bound)
{
    r.outputBound = bound;
    return r;
}

inline EffectRow withGainControls(EffectRow r, std::vector<int> gainControls)
{
    r.gainControls = std::move(gainControls);
    return r;
}

template <class Effect>
std::unique_ptr<mfx::piapi::PluginInterface> makeEffect(mfx::piapi::HostInterface& host)
{
    return std::make_unique<Effect>(host);
}

template <class Desc> std::unique_ptr<mfx::piapi::PluginDescInterface> makeDesc()
{
    return std::make_unique<Desc>();
}

template <class Effect>
mfx::piapi::PluginInterface* makeEffectAt(void* storage, mfx::piapi::HostInterface& host)
{
    return new (storage) Effect(host);
}

template <class Effect>
EffectRow catalogRow(const char* name, EffectRow::Channels channels,
                     const int (&latency)[nbrCatalogRates], unsigned flags,
                     std::vector<EffectRow::Setting> heaviest, double tailSeconds = 2.0)
{
    using Desc = std::decay_t<decltype(std::declval<Effect&>().getDesc())>;
    EffectRow r{name,     &makeEffect<Effect>, &makeDesc<Desc>, Desc::nbrParam, channels, {},
                flags,    heaviest,            tailSeconds};
    for (int i = 0; i < nbrCatalogRates; ++i)
        r.latency[i] = latency[i];
    r.makeAt = &makeEffectAt<Effect>;
    r.objectSize = sizeof(Effect);
    r.objectAlign = alignof(Effect);
    return r;
}

inline const std::vector<EffectRow>& effectCatalog()
{
    using C = EffectRow::Channels;
    using F = EffectRow::Flags;
    namespace mp = mfx::pi;
    static const std::vector<EffectRow> rows = {
        catalogRow<mp::sfreeze::SpectralFreeze>("SpectralFreeze", C::copyOfOutput0,
                                                {0, 0, 0, 0, 0, 0}, 0u,
                                                // every slot frozen
                                                {{0, 1}, {2, 1}, {4, 1}, {6, 1}}),
        catalogRow<mp::vfreeze::VelvetFreeze>("VelvetFreeze", C::copyOfOutput0, {0, 0, 0, 0, 0, 0},
                                              0u, {{0, 1}, {2, 1}, {4, 1}, {6, 1}, {12, 1}}),
        // The pair keeps its previous input sample through a clear.
        catalogRow<mp::freqsh::FrequencyShifter>(
            "FrequencyShifter", C::copyOfOutput0, {15, 16, 27, 29, 52, 57},
            F::keepsStateOverReset | F::keepsStateOverClear,
            {{mp::freqsh::FrequencyShifter::paramFreq, 0.52f}}),
        // The oscillator's phase runs on through a clear.
        catalogRow<mp::tremh::HarmTrem>("HarmTrem", C::ownStereo, {0, 0, 0, 0, 0, 0},
                                        F::keepsStateOverClear,
                                        {{mp::tremh::HarmTrem::paramStereo, 0.5f},
                                         {mp::tremh::HarmTrem::paramLfoBase + 2, 0.5f}}),
        // The LFO phase accumulator and the pairs' previous inputs run on.
        catalogRow<mp::phase1::Phaser>("PhaserHT", C::ownStereo, {0, 0, 0, 0, 0, 0},
                                       F::keepsStateOverReset | F::keepsStateOverClear,
                                       {{mp::phase1::Phaser::paramDepth, 1.0f},
                                        {mp::phase1::Phaser::paramFeedback, 0.5f},
                                        {mp::phase1::Phaser::paramBpQ, 0.5f},
                                        {mp::phase1::Phaser::paramStereoMix, 1.0f},
                                        {mp::phase1::Phaser::paramMonoMix, 1.0f},
                                        {mp::phase1::Phaser::paramApDelay, 1.0f}}),
        catalogRow<mp::phase2::Phaser2>("PhaserAP", C::copyOfOutput0, {0, 0, 0, 0, 0, 0},
                                        F::keepsStateOverClear,
                                        {{mp::phase2::Phaser2::paramStages, 1.0f},
                                         {mp::phase2::Phaser2::paramFeedback, 0.8f},
                                         {mp::phase2::Phaser2::paramFeedbackSource, 1.0f}}),
        catalogRow<mp::psh1::PitchShift1>("PitchShift", C::copyOfOutput0, {0, 0, 0, 0, 0, 0}, 0u,
                                          {{mp::psh1::PitchShift1::paramPitch, 1.0f}}),
        catalogRow<mp::smood::SkoolMood>("SkoolMood", C::ownStereo, {0, 0, 0, 0, 0, 0},
                                         F::keepsStateOverClear,
                                         {{mp::smood::SkoolMood::paramFeedback, 0.8f}}),
        catalogRow<mp::trem1::Tremolo>("Tremolo", C::copyOfOutput0, {0, 0, 0, 0, 0, 0}, 0u, {}),
        // Echoes every 375 ms at -6 dB each; 4 s in both channels with ping-pong.
        catalogRow<mp::dly1::Delay>("Delay", C::copyOfOutput0, {0, 0, 0, 0, 0, 0},
                                    F::clearsOnChannelCountChange,
                                    {{mp::dly1::Delay::paramLink, 0.0f},
                                     {mp::dly1::Delay::paramTimeL, 1.0f},
                                     {mp::dly1::Delay::paramTimeR, 1.0f},
                                     {mp::dly1::Delay::paramPingPong, 1.0f}},
                                    8.0),
        // The oscillators' phases run on through a clear; four voices at four times the rate.
        catalogRow<mp::flancho::Flancho>("Flancho", C::ownStereo, {0, 0, 0, 0, 0, 0},
                                         F::keepsStateOverClear,
                                         {{mp::flancho::Flancho::paramNbrVoices, 1.0f},
                                          {mp::flancho::Flancho::paramOversampling, 1.0f}}),
        // Both band filter edges inside the range, so the filter runs.
        catalogRow<mp::fv::Freeverb>(
            "Freeverb", C::ownStereo, {0, 0, 0, 0, 0, 0}, 0u,
            {{mp::fv::Freeverb::paramLowCut, 0.3f}, {mp::fv::Freeverb::paramHighCut, 0.7f}}),
        // The output high-passes keep their states through a reset and a clear; the heaviest:
        // fifty taps and a pitch shift spread over the four all-passes.
        catalogRow<mp::verb2::Platitude>("Platitude", C::ownStereo, {0, 0, 0, 0, 0, 0},
                                         F::keepsStateOverReset | F::keepsStateOverClear,
                                         {{mp::verb2::Platitude::paramNbrTaps, 1.0f},
                                          {mp::verb2::Platitude::paramPitch, 0.9f},
                                          {mp::verb2::Platitude::paramPitchMode, 1.0f}},
                                         4.0),
        catalogRow<mp::dtone1::DistTone>("DistTone", C::copyOfOutput0, {0, 0, 0, 0, 0, 0}, 0u, {}),
        catalogRow<mp::dist1::DistoSimple>("DistoSimple", C::copyOfOutput0, {3, 3, 3, 3, 3, 3}, 0u,
                                           {{mp::dist1::DistoSimple::paramGain, 1.0f}}),
        // Two 4x stages; the heaviest adds the transient gain and the level compensation.
        catalogRow<mp::dist2::Disto2x>("Disto2x", C::copyOfOutput0, {7, 7, 9, 9, 12, 13}, 0u,
                                       {{mp::dist2::Disto2x::paramAttack, 1.0f},
                                        {mp::dist2::Disto2x::paramSustain, 1.0f},
                                        {mp::dist2::Disto2x::paramDensity, 0.0f}}),
        // One 4x chain; the heaviest: class B, the bias from the output (pieces of 16 samples)
        // and the power supply.
        catalogRow<mp::dist3::Dist3>("Dist3", C::copyOfOutput0, {3, 3, 4, 4, 5, 5}, 0u,
                                     {{mp::dist3::Dist3::paramClass, 1.0f},
                                      {mp::dist3::Dist3::paramBiasDynamic, 0.7f},
                                      {mp::dist3::Dist3::paramBiasSource, 1.0f},
                                      {mp::dist3::Dist3::paramPsuOn, 1.0f}}),
        catalogRow<mp::distpwm::DistoPwm>("DistoPwm", C::copyOfOutput0, {0, 0, 0, 0, 0, 0}, 0u, {}),
        catalogRow<mp::distapf::DistApf>("DistApf", C::copyOfOutput0, {1, 1, 2, 3, 5, 5}, 0u,
                                         {{mp::distapf::DistApf::paramOvrspl, 1.0f}}),
        catalogRow<mp::dclip::DiodeClipper>("DiodeClipper", C::copyOfOutput0, {4, 4, 4, 5, 5, 5},
                                            0u, {{mp::dclip::DiodeClipper::paramGain, 1.0f}}),
        // Every generator sounding, in the waveforms that cost the most.
        catalogRow<mp::distpwm2::DistoPwm2>("DistoPwm2", C::copyOfOutput0, {0, 0, 0, 0, 0, 0}, 0u,
                                            {{mp::distpwm2::DistoPwm2::paramDensity, 0.5f},
                                             {9, 0.75f},
                                             {10, 1.0f},
                                             {12, 0.75f},
                                             {13, 1.0f},
                                             {15, 1.0f},
                                             {16, 1.0f}}),
        // Clear requests are not taken over: the chord rings on through them. The heaviest: all
        // eight voices, at a resonant loop filter.
        catalogRow<mp::hcomb::HyperComb>("HyperComb", C::copyOfOutput0, {0, 0, 0, 0, 0, 0},
                                         F::keepsStateOverClear,
                                         {{mp::hcomb::HyperCombDesc::voiceParamIndex(1), 0.5f},
                                          {mp::hcomb::HyperCombDesc::voiceParamIndex(2), 0.5f},
                                          {mp::hcomb::HyperCombDesc::voiceParamIndex(3), 0.5f},
                                          {mp::hcomb::HyperCombDesc::voiceParamIndex(4), 1.0f},
                                          {mp::hcomb::HyperCombDesc::voiceParamIndex(5), 0.5f},
                                          {mp::hcomb::HyperCombDesc::voiceParamIndex(6), 0.5f},
                                          {mp::hcomb::HyperCombDesc::voiceParamIndex(7), 1.0f},
                                          {mp::hcomb::HyperComb::paramFltReso, 0.8f}},
                                         2.5),
        // One 4x chain; the heaviest: a mode mixed from the taps with the self-FM, sample by
        // sample.
        catalogRow<mp::moog1::MoogLpf>("MoogLpf", C::copyOfOutput0, {3, 3, 3, 3, 3, 3}, 0u,
                                       {{mp::moog1::MoogLpf::paramMode, 8.0f / 9},
                                        {mp::moog1::MoogLpf::paramReso, 0.6f},
                                        {mp::moog1::MoogLpf::paramSelfFm, 1.0f},
                                        {mp::moog1::MoogLpf::paramSelfFmAmp, 0.5f}}),
        // One 4x chain; the heaviest: the soft fold at full resonance and drive.
        catalogRow<mp::lpfs::Squeezer>("Squeezer", C::copyOfOutput0, {3, 3, 3, 3, 3, 3}, 0u,
                                       {{mp::lpfs::Squeezer::paramFold, 0.5f},
                                        {mp::lpfs::Squeezer::paramReso, 1.0f},
                                        {mp::lpfs::Squeezer::paramDrive, 1.0f}}),
        // The highest, narrowest peak rings the longest.
        catalogRow<mp::wah1::Wah>("Wah", C::copyOfOutput0, {0, 0, 0, 0, 0, 0}, 0u,
                                  {{mp::wah1::Wah::paramFreq, 1.0f},
                                   {mp::wah1::Wah::paramSelectivity, 1.0f}}),
        // The narrowest tank.
        catalogRow<mp::wah2::Wah2>("Wah2", C::copyOfOutput0, {0, 0, 0, 0, 0, 0}, 0u,
                                   {{mp::wah2::Wah2::paramType, 1.0f}}),
        // Type "1A", sixteen sections.
        catalogRow<mp::spkem::SpeakerEmu>("SpeakerEmu", C::copyOfOutput0, {0, 0, 0, 0, 0, 0}, 0u,
                                          {{mp::spkem::SpeakerEmu::paramType, 0.5f}}),
        // The most resonant, narrowest peaks, gliding between four vowels.
        catalogRow<mp::colorme::ColorMe>("ColorMe", C::copyOfOutput0, {0, 0, 0, 0, 0, 0}, 0u,
                                         {{mp::colorme::ColorMe::paramMorph, 0.5f},
                                          {mp::colorme::ColorMe::paramReso, 1.0f},
                                          {mp::colorme::ColorMe::paramQ, 1.0f},
                                          {mp::colorme::ColorMe::paramNbrVowels, 1.0f}}),
        // Levels up to 2^11 (the curve's ceiling, +18 dBFS, and 48 dB of makeup), with room
        // for the detector's lag at an onset. The heaviest: a knee, with both slopes away from
        // 1, so that every level takes the curve.
        withGainControls(withOutputBound(catalogRow<mp::cpx::Compex>(
                                             "Compex", C::copyOfOutput0, {0, 0, 0, 0, 0, 0}, 0u,
                                             {{mp::cpx::Compex::paramRatioHi, 0.2f},
                                              {mp::cpx::Compex::paramRatioLo, 0.8f},
                                              {mp::cpx::Compex::paramThresh, 0.5f},
                                              {mp::cpx::Compex::paramKnee, 1.0f}},
                                             0.25),
                                         8192.0f),
                         {mp::cpx::Compex::paramGain}),
        // The heaviest: every notch gating, at a threshold that the voice crosses.
        catalogRow<mp::nzcl::NoiseChlorine>(
            "NoiseChlorine", C::copyOfOutput0, {0, 0, 0, 0, 0, 0}, 0u,
            {{mp::nzcl::NoiseChlorine::paramGlobalLevel, 0.9f},
             {mp::nzcl::NoiseChlorineDesc::notchParamIndex(0) + 2, 0.75f},
             {mp::nzcl::NoiseChlorineDesc::notchParamIndex(1) + 2, 0.75f},
             {mp::nzcl::NoiseChlorineDesc::notchParamIndex(2) + 2, 0.75f},
             {mp::nzcl::NoiseChlorineDesc::notchParamIndex(3) + 2, 0.75f},
             {mp::nzcl::NoiseChlorineDesc::notchParamIndex(4) + 2, 0.75f},
             {mp::nzcl::NoiseChlorineDesc::notchParamIndex(5) + 2, 0.75f},
             {mp::nzcl::NoiseChlorineDesc::notchParamIndex(6) + 2, 0.75f},
             {mp::nzcl::NoiseChlorineDesc::notchParamIndex(7) + 2, 0.75f}}),
        // The heaviest: every band gating, at a threshold that the voice crosses.
        catalogRow<mp::nzbl::NoiseBleach>("NoiseBleach", C::copyOfOutput0,
                                          {82, 90, 165, 180, 331, 360}, 0u,
                                          {{mp::nzbl::NoiseBleach::paramGlobalLevel, 0.9f},
                                           {mp::nzbl::NoiseBleachDesc::bandParamIndex(0), 0.75f},
                                           {mp::nzbl::NoiseBleachDesc::bandParamIndex(1), 0.75f},
                                           {mp::nzbl::NoiseBleachDesc::bandParamIndex(2), 0.75f},
                                           {mp::nzbl::NoiseBleachDesc::bandParamIndex(3), 0.75f},
                                           {mp::nzbl::NoiseBleachDesc::bandParamIndex(4), 0.75f},
                                           {mp::nzbl::NoiseBleachDesc::bandParamIndex(5), 0.75f},
                                           {mp::nzbl::NoiseBleachDesc::bandParamIndex(6), 0.75f},
                                           {mp::nzbl::NoiseBleachDesc::bandParamIndex(7), 0.75f}}),
    };
    return rows;
}

} // namespace testsupport
