#include "dsp/framework/pi/param/TplLin.h"

#include "dsp/framework/pi/param/NameTools.h"

namespace mfx::pi::param
{

std::string displayNatToStr(const ValueDisplay& display, double nat, int maxLen)
{
    if (maxLen < 1 || maxLen > ValueDisplay::maxTxtLen)
        maxLen = ValueDisplay::maxTxtLen;
    char txt[ValueDisplay::maxTxtLen + 1];
    display.convNatToStr(nat, txt, maxLen);
    return txt;
}

TplLin::TplLin(double natMin, double natMax, const std::string& name, const std::string& unit,
               int index, const std::string& format)
    : _index(index), _name(formatIndexedName(name, index)), _unit(unit)
{
    _display.setRange(natMin, natMax);
    _display.setFormat(format);
    _display.setPreset(0);
}

std::string TplLin::getName(int maxLen) const
{
    return pickNameForLen(maxLen, _name);
}

std::string TplLin::getUnit(int maxLen) const
{
    return pickNameForLen(maxLen, _unit);
}

std::string TplLin::convNatToStr(double nat, int maxLen) const
{
    return displayNatToStr(_display, nat, maxLen);
}

bool TplLin::convStrToNat(double& nat, const std::string& txt) const
{
    return _display.convStrToNat(txt.c_str(), nat) == 0;
}

double TplLin::convNrmToNat(double nrm) const
{
    const double natMin = getNatMin();
    return (getNatMax() - natMin) * nrm + natMin;
}

double TplLin::convNatToNrm(double nat) const
{
    const double natMin = getNatMin();
    return (nat - natMin) / (getNatMax() - natMin);
}

} // namespace mfx::pi::param
