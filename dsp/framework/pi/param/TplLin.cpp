/*
 * Scales and shifts between the normalised and natural ranges, leaving text conversion to the
 * display object.
 */
#include "dsp/framework/pi/param/TplLin.h"

namespace mfx::pi::param
{

TplLin::TplLin(double natMin, double natMax, const std::string& name, const std::string& unit,
               int index, const std::string& format)
    : DisplayParam(natMin, natMax, name, unit, index, format, 0)
{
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
    // For -12 to 12, 0.75 gives 24 * 0.75 - 12 = 6.
    return (getNatMax() - natMin) * nrm + natMin;
}

double TplLin::convNatToNrm(double nat) const
{
    const double natMin = getNatMin();
    // The exact inverse: 6 gives 18 / 24 = 0.75. The two limits must differ.
    return (nat - natMin) / (getNatMax() - natMin);
}

} // namespace mfx::pi::param
