/*
 * Maps the normalised range onto whole numbers, rounding in both directions and for display, with
 * halves going up.
 */
#include "dsp/framework/pi/param/TplInt.h"

#include <cmath>

namespace mfx::pi::param
{

TplInt::TplInt(int natMin, int natMax, const std::string& name, const std::string& unit, int index,
               const std::string& format)
    : DisplayParam(natMin, natMax, name, unit, index, format, 6)
{
}

std::string TplInt::convNatToStr(double nat, int maxLen) const
{
    return displayNatToStr(_display, std::floor(nat + 0.5), maxLen);
}

bool TplInt::convStrToNat(double& nat, const std::string& txt) const
{
    if (_display.convStrToNat(txt.c_str(), nat) != 0)
    {
        // The failed call may leave no usable value, so the minimum is put in place.
        nat = getNatMin();
        return false;
    }
    nat = std::floor(nat + 0.5);
    return true;
}

double TplInt::convNrmToNat(double nrm) const
{
    const double natMin = getNatMin();
    // For -2 to 2, 0.3 gives floor(1.2 + 0.5) - 2 = -1.
    return std::floor((getNatMax() - natMin) * nrm + 0.5) + natMin;
}

double TplInt::convNatToNrm(double nat) const
{
    const double natMin = getNatMin();
    // Needs natMin and natMax to differ.
    return std::floor(nat - natMin + 0.5) / (getNatMax() - natMin);
}

} // namespace mfx::pi::param
