#pragma once

#include "dsp/framework/pi/param/DisplayParam.h"

#include <string>

namespace mfx::pi::param
{

// An integer range. The formats are double formats such as "%.0f".
class TplInt : public DisplayParam
{
public:
    TplInt(int natMin, int natMax, const std::string& name, const std::string& unit, int index = 0,
           const std::string& format = "%.0f");

    int getRangeType() const override { return int(Range::discrete); }
    std::string convNatToStr(double nat, int maxLen) const override;
    // On failure nat is set to the minimum.
    bool convStrToNat(double& nat, const std::string& txt) const override;
    double convNrmToNat(double nrm) const override;
    double convNatToNrm(double nat) const override;
};

} // namespace mfx::pi::param
