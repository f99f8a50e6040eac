#pragma once

#include "dsp/framework/pi/param/ValueDisplay.h"
#include "dsp/framework/piapi/ParamDescInterface.h"

#include <string>

namespace mfx::pi::param
{

// An integer range. The formats are double formats such as "%.0f".
class TplInt : public piapi::ParamDescInterface
{
public:
    TplInt(int natMin, int natMax, const std::string& name, const std::string& unit, int index = 0,
           const std::string& format = "%.0f");

    ValueDisplay& useDisplay() { return _display; }
    void setFlags(int flags) { _flags = flags; }

    std::string getName(int maxLen) const override;
    std::string getUnit(int maxLen) const override;
    int getRangeType() const override { return int(Range::discrete); }
    int getCategory() const override { return 0; }
    int getFlags() const override { return _flags; }
    double getNatMin() const override { return _display.getNatMin(); }
    double getNatMax() const override { return _display.getNatMax(); }
    std::string convNatToStr(double nat, int maxLen) const override;
    // On failure nat is set to the minimum.
    bool convStrToNat(double& nat, const std::string& txt) const override;
    double convNrmToNat(double nrm) const override;
    double convNatToNrm(double nat) const override;

private:
    ValueDisplay _display;
    int _index;
    std::string _name;
    std::string _unit;
    int _flags = 0;
};

} // namespace mfx::pi::param
