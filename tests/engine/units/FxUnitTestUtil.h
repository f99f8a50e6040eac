// The block runner of the effect unit tests: a unit with its engines, as the engine node sets
// them up, fed sub-blocks in place.
#pragma once

#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxTypeIds.h"
#include "engine/units/FxUnit.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace unittest
{

// The adapter types whose effect is built; the others pass the audio through.
inline bool adapterHasEffect(int type)
{
    using namespace FxTypeId;
    switch (type)
    {
    case woxDelay:
    case woxDistoPwm2:
    case woxDiodeClipper:
    case woxDistApf:
    case woxDistoPwm:
    case woxDistoSimple:
    case woxDisto2x:
    case woxDist3:
    case woxCompex:
    case woxDistTone:
    case woxFlancho:
    case woxFreeverb:
    case woxFrequencyShifter:
    case woxHarmonicTremolo:
    case woxHyperComb:
    case woxMoogLpf:
    case woxNoiseBleach:
    case woxNoiseChlorine:
    case woxPhaser:
    case woxPhaser2:
    case woxPitchShifter:
    case woxSkoolMood:
    case woxSqueezer:
    case woxTremolo:
    case woxPlatitude:
    case woxSpectralFreeze:
    case woxVelvetFreeze:
    case woxWah:
    case woxWah2:
    case woxSpeakerEmulator:
    case woxColorMe:
        return true;
    default:
        return false;
    }
}

// The types whose object changes the audio. The distortion is not among them: without a linked
// "WS 1" generator it passes the audio.
inline bool hasRealEffect(int type)
{
    using namespace FxTypeId;
    return type == delay || type == flangerChorus || type == phaser || type == reverb ||
           type == bitSamplerate || type == ambrelo || type == ringAmpMod || type == flux ||
           type == tandrel || type == volume || type == slotRecorder || type == filter ||
           type == noiseBleach || adapterHasEffect(type);
}

struct UnitRig
{
    UnitRig(int type, double rate, bool prepared = true, CurveTable* curves = nullptr)
        : element(juce::parseXML("<FX ID_SG=\"" + juce::String(type) + "\"/>")),
          unit(element.get(), rate, 0, false, curves)
    {
        unit.createParamRuntimes(engines, curves);
        if (prepared)
            unit.prepare(rate, 0, curves);
        transport.resetToDefault();
        transport.isPlaying = true;
    }
    ~UnitRig()
    {
        for (ShapeGeneratorEngine* e : engines)
            delete e;
    }
    UnitRig(const UnitRig&) = delete;
    UnitRig& operator=(const UnitRig&) = delete;

    ShapeGeneratorEngine& engine(int i) { return *engines[size_t(i)]; }

    // Holds a parameter at one value, as a generator that does not move leaves it.
    void hold(int i, float v)
    {
        engine(i).block[0] = v;
        engine(i).varies = 0;
    }

    // One sub-block of count samples (1 to 64) in place, with dry copies of its input.
    double run(float* l, float* r, int count, bool playing = true)
    {
        std::copy(l, l + count, dryL);
        std::copy(r, r + count, dryR);
        return unit.processBlock(l, r, nullptr, nullptr, dryL, dryR, triggers, transport, &follow,
                                 playing, midi, 0, &indicator, count);
    }
    // Samples from to to of l and r in sub-blocks of 64.
    void runAll(std::vector<float>& l, std::vector<float>& r, size_t from, size_t to)
    {
        for (size_t pos = from; pos < to; pos += 64)
            run(l.data() + pos, r.data() + pos, int(std::min<size_t>(64, to - pos)));
    }

    std::unique_ptr<juce::XmlElement> element;
    FxUnit unit;
    std::vector<ShapeGeneratorEngine*> engines;
    float dryL[64] = {}, dryR[64] = {};
    int32_t triggers[67] = {};
    juce::AudioPlayHead::CurrentPositionInfo transport{};
    juce::MidiBuffer midi;
    bool follow = false;
    float indicator = 0.0f;
};

} // namespace unittest
