#pragma once

#include "dsp/framework/pi/param/DisplayParam.h"

#include <string>

namespace mfx::pi::param
{

// A parameter whose natural value moves linearly with the normalised one, unclamped.
class TplLin : public DisplayParam
{
public:
    TplLin(double natMin, double natMax, const std::string& name, const std::string& unit,
           int index = 0, const std::string& format = "%f");

    using DisplayParam::setCategory;

    int getRangeType() const override { return int(Range::continuous); }
    std::string convNatToStr(double nat, int maxLen) const override;
    bool convStrToNat(double& nat, const std::string& txt) const override;
    double convNrmToNat(double nrm) const override;
    double convNatToNrm(double nat) const override;
};

} // namespace mfx::pi::param
