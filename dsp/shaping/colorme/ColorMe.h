#pragma once

#include "dsp/framework/fstb/SingleObj.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/colorme/ColorMeDesc.h"
#include "dsp/shaping/colorme/FormantBank.h"

namespace mfx::pi::colorme
{

// A vowel colour: up to three resonant peaks at the formants of a vowel, the morph gliding
// through a sequence of two to four vowels, each a type from one of three formant sets.
class ColorMe final : public EffectShell<ColorMeDesc>
{
public:
    static constexpr int paramMorph = 0;
    static constexpr int paramReso = 1;
    static constexpr int paramQ = 2;
    static constexpr int paramTranspose = 3;
    static constexpr int paramNbrFormants = 4;
    static constexpr int paramNbrVowels = 5;
    // "Vowel k type" at vowelType(k), its "set" right after (k = 1 .. 4).
    static constexpr int vowelType(int k) { return ColorMeDesc::vowelParamIndex(k); }
    static constexpr int vowelSet(int k) { return ColorMeDesc::vowelParamIndex(k) + 1; }

    static constexpr int nbrChannels = 2;
    static constexpr int nbrTypes = 10;
    static constexpr int nbrSets = 3;
    static constexpr int nbrFormants = 3;

    explicit ColorMe(piapi::HostInterface& host);

    // Formant f (0 .. 2) of a vowel type in a set, Hz.
    static float formantFreq(int set, int type, int f);

    float getOutputGain() const { return outGain; }
    const FormantBank& getBank(int c) const { return *bank[c]; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void designSections();

    fstb::util::NotificationFlag flagA; // morph, resonance, selectivity, transpose, formants
    fstb::util::NotificationFlag flagB; // the vowel sequence
    float fs = 44100;
    float morph = 0;
    float reso = 10;
    float sel = 10;
    float transpose = 1; // ratio
    int nbrVowels = 2;
    int nbrActive = 3; // formants
    int vowType[ColorMeDesc::nbrVowels] = {};
    int vowSet[ColorMeDesc::nbrVowels] = {};
    float outGain = 1;
    fstb::SingleObj<FormantBank> bank[nbrChannels];
};

} // namespace mfx::pi::colorme
