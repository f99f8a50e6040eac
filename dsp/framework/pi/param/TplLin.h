#pragma once

#include "dsp/framework/pi/param/ValueDisplay.h"
#include "dsp/framework/piapi/ParamDescInterface.h"

#include <string>

namespace mfx::pi::param
{

// A parameter whose natural value moves linearly with the normalised one, unclamped.
class TplLin : public piapi::ParamDescInterface
{
public:
    TplLin(double natMin, double natMax, const std::string& name, const std::string& unit,
           int index = 0, const std::string& format = "%f");

    // For the set-up right after construction (display preset, scale).
    ValueDisplay& useDisplay() { return _display; }
    const ValueDisplay& getDisplay() const { return _display; }
    void setCategory(int categ) { _categ = categ; }
    void setFlags(int flags) { _flags = flags; }

    std::string getName(int maxLen) const override;
    std::string getUnit(int maxLen) const override;
    int getRangeType() const override { return int(Range::continuous); }
    int getCategory() const override { return _categ; }
    int getFlags() const override { return _flags; }
    double getNatMin() const override { return _display.getNatMin(); }
    double getNatMax() const override { return _display.getNatMax(); }
    std::string convNatToStr(double nat, int maxLen) const override;
    bool convStrToNat(double& nat, const std::string& txt) const override;
    double convNrmToNat(double nrm) const override;
    double convNatToNrm(double nat) const override;

private:
    ValueDisplay _display;
    int _index;
    std::string _name;
    std::string _unit;
    int _categ = 0;
    int _flags = 0;
};

// Shared by the templates built on a value display.
std::string displayNatToStr(const ValueDisplay& display, double nat, int maxLen);

} // namespace mfx::pi::param
