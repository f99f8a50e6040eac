/*
 * Turns a normalised effect parameter value into display text by asking the effect's own
 * descriptor. A constant table maps each type number to a factory, a table object built on first
 * use owns the resulting descriptors, and lookups index it by the type's offset from firstFxType.
 * prepareFxDescriptors() should run before a thread that must not allocate asks for text, because
 * the first lookup otherwise builds every descriptor.
 */
#include "plugin/params/FxParameterText.h"

#include "dsp/framework/fstb/txt/Utf8.h"
#include "dsp/framework/piapi/ParamDescInterface.h"
#include "dsp/framework/piapi/PluginDescInterface.h"
#include "dsp/freeze/sfreeze/SpectralFreezeDesc.h"
#include "dsp/freeze/vfreeze/VelvetFreezeDesc.h"
#include "dsp/modulation/dly1/DelayDesc.h"
#include "dsp/modulation/flancho/FlanchoDesc.h"
#include "dsp/modulation/freqsh/FreqShiftDesc.h"
#include "dsp/modulation/fv/FreeverbDesc.h"
#include "dsp/modulation/phase1/PhaserDesc.h"
#include "dsp/modulation/phase2/Phaser2Desc.h"
#include "dsp/modulation/psh1/PitchShift1Desc.h"
#include "dsp/modulation/smood/SkoolMoodDesc.h"
#include "dsp/modulation/trem1/TremoloDesc.h"
#include "dsp/modulation/tremh/HarmTremDesc.h"
#include "dsp/modulation/verb2/PlatitudeDesc.h"
#include "dsp/shaping/colorme/ColorMeDesc.h"
#include "dsp/shaping/cpx/CompexDesc.h"
#include "dsp/shaping/dclip/DiodeClipperDesc.h"
#include "dsp/shaping/dist1/DistoSimpleDesc.h"
#include "dsp/shaping/dist2/Disto2xDesc.h"
#include "dsp/shaping/dist3/Dist3Desc.h"
#include "dsp/shaping/distapf/DistApfDesc.h"
#include "dsp/shaping/distpwm/DistoPwmDesc.h"
#include "dsp/shaping/distpwm2/DistoPwm2Desc.h"
#include "dsp/shaping/dtone1/DistToneDesc.h"
#include "dsp/shaping/hcomb/HyperCombDesc.h"
#include "dsp/shaping/lpfs/SqueezerDesc.h"
#include "dsp/shaping/moog1/MoogLpfDesc.h"
#include "dsp/shaping/nzbl/NoiseBleachDesc.h"
#include "dsp/shaping/nzcl/NoiseChlorineDesc.h"
#include "dsp/shaping/spkem/SpeakerEmuDesc.h"
#include "dsp/shaping/wah1/WahDesc.h"
#include "dsp/shaping/wah2/Wah2Desc.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace fxtext
{

namespace
{

using mfx::piapi::PluginDescInterface;
using DescFactory = std::unique_ptr<PluginDescInterface> (*)();

// Each instantiation has the same plain function type whatever the descriptor class, so its
// address fits a DescRow in a constexpr table.
template <class Desc> std::unique_ptr<PluginDescInterface> make()
{
    return std::make_unique<Desc>();
}

struct DescRow
{
    int fxType;
    DescFactory make;
};

namespace pi = mfx::pi;

// Row k must hold type firstFxType + k, since lookups go by offset: type 62 is row 2. A type added
// at the end also needs lastFxType raised, or the static_assert below stops the build.
constexpr DescRow descRows[] = {
    {60, &make<pi::colorme::ColorMeDesc>},
    {61, &make<pi::cpx::CompexDesc>},
    {62, &make<pi::dly1::DelayDesc>},
    {63, &make<pi::dclip::DiodeClipperDesc>},
    {64, &make<pi::dist3::Dist3Desc>},
    {65, &make<pi::distapf::DistApfDesc>},
    {66, &make<pi::dist2::Disto2xDesc>},
    {67, &make<pi::distpwm::DistoPwmDesc>},
    {68, &make<pi::distpwm2::DistoPwm2Desc>},
    {69, &make<pi::dist1::DistoSimpleDesc>},
    {70, &make<pi::dtone1::DistToneDesc>},
    {71, &make<pi::flancho::FlanchoDesc>},
    {72, &make<pi::fv::FreeverbDesc>},
    {73, &make<pi::freqsh::FreqShiftDesc>},
    {74, &make<pi::tremh::HarmTremDesc>},
    {75, &make<pi::hcomb::HyperCombDesc>},
    {76, &make<pi::moog1::MoogLpfDesc>},
    {77, &make<pi::nzbl::NoiseBleachDesc>},
    {78, &make<pi::nzcl::NoiseChlorineDesc>},
    {79, &make<pi::phase1::PhaserDesc>},
    {80, &make<pi::phase2::Phaser2Desc>},
    {81, &make<pi::psh1::PitchShift1Desc>},
    {82, &make<pi::smood::SkoolMoodDesc>},
    {83, &make<pi::spkem::SpeakerEmuDesc>},
    {84, &make<pi::lpfs::SqueezerDesc>},
    {85, &make<pi::trem1::TremoloDesc>},
    {86, &make<pi::wah1::WahDesc>},
    {87, &make<pi::wah2::Wah2Desc>},
    {88, &make<pi::verb2::PlatitudeDesc>},
    {89, &make<pi::sfreeze::SpectralFreezeDesc>},
    {90, &make<pi::vfreeze::VelvetFreezeDesc>},
};

constexpr int nbrFxTypes = lastFxType - firstFxType + 1;

constexpr bool rowsCoverTypes()
{
    // The size is compared first so that the loop cannot read past the end of the table.
    if (std::size(descRows) != size_t(nbrFxTypes))
        return false;
    for (int k = 0; k < nbrFxTypes; ++k)
        if (descRows[k].fxType != firstFxType + k)
            return false;
    return true;
}
static_assert(rowsCoverTypes(), "one descriptor row per framework type, in type order");

// Owns one descriptor per type for as long as the table lives; find() hands out plain pointers
// that the caller must not delete.
class DescTable
{
public:
    DescTable()
    {
        for (int k = 0; k < nbrFxTypes; ++k)
            _descs[size_t(k)] = descRows[k].make();
    }

    const PluginDescInterface* find(int fxType) const
    {
        // Without this check type 59 would give offset -1, which size_t turns into a huge index.
        if (fxType < firstFxType || fxType > lastFxType)
            return nullptr;
        return _descs[size_t(fxType - firstFxType)].get();
    }

private:
    std::array<std::unique_ptr<PluginDescInterface>, nbrFxTypes> _descs;
};

// Built once, under the thread-safe initialisation of a local static.
const DescTable& descTable()
{
    static const DescTable table;
    return table;
}

} // namespace

const mfx::piapi::PluginDescInterface* findFxDescriptor(int fxType)
{
    return descTable().find(fxType);
}

void prepareFxDescriptors()
{
    // Called for its effect alone: the first call constructs the static table, and later ones find
    // it ready.
    descTable();
}

// Detects a cut by comparing byte lengths after the copy. No separator is added, so "12.5" and
// "Hz" give "12.5Hz"; any blank has to come from the unit itself.
void joinValueAndUnit(char* out, const char* value, const char* unit)
{
    fstb::txt::utf8StrCpy(out, value, textBufferSize);
    // A value cut short ends the text: the unit must not follow a partial value.
    if (std::strlen(out) == std::strlen(value))
        fstb::txt::utf8StrCat(out, unit, textBufferSize);
}

} // namespace fxtext

int formatFxParameterText(int fxType, int paramIndex, float normalised, int /*reserved*/, char* out)
{
    // The type and the index are both checked before anything is written, which is what leaves out
    // untouched on a -1.
    const mfx::piapi::PluginDescInterface* desc = fxtext::findFxDescriptor(fxType);
    if (desc == nullptr)
        return -1;
    const int nbrParam = desc->getNbrParam(0);
    if (paramIndex < 0 || paramIndex >= nbrParam)
        return -1;
    // A caller that passes null gets the parameter count without the cost of building the strings.
    if (out != nullptr)
    {
        const mfx::piapi::ParamDescInterface& param = desc->getParamInfo(0, paramIndex);
        // The descriptor's text conversion works on natural units, so the 0 to 1 value is mapped
        // to the parameter's own range first.
        const double nat = param.convNrmToNat(double(normalised));
        const std::string value = param.convNatToStr(nat, fxtext::textBufferSize);
        const std::string unit = param.getUnit(fxtext::textBufferSize);
        fxtext::joinValueAndUnit(out, value.c_str(), unit.c_str());
    }
    return nbrParam;
}
