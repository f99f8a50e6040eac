#pragma once

#include "dsp/framework/pi/param/ValueDisplay.h"
#include "dsp/framework/piapi/ParamDescInterface.h"

#include <string>

namespace mfx::pi::param
{

// What the parameter templates built on a value display share: the range and text forms of the
// display, the indexed name, the unit, the flags and the category. Each template adds its range
// type and its normalised-to-natural law.
class DisplayParam : public piapi::ParamDescInterface
{
public:
    // For the set-up right after construction (display preset, scale).
    ValueDisplay& useDisplay() { return _display; }
    const ValueDisplay& getDisplay() const { return _display; }
    void setFlags(int flags) { _flags = flags; }

    std::string getName(int maxLen) const override;
    std::string getUnit(int maxLen) const override;
    int getCategory() const override { return _categ; }
    int getFlags() const override { return _flags; }
    double getNatMin() const override { return _display.getNatMin(); }
    double getNatMax() const override { return _display.getNatMax(); }

protected:
    // name may hold a %d for index (NameTools formatIndexedName).
    DisplayParam(double natMin, double natMax, const std::string& name, const std::string& unit,
                 int index, const std::string& format, int displayPreset);

    void setCategory(int categ) { _categ = categ; }

    ValueDisplay _display;

private:
    std::string _name;
    std::string _unit;
    int _categ = 0;
    int _flags = 0;
};

// The display's text of nat, at most maxLen characters (the display's maximum when out of range).
std::string displayNatToStr(const ValueDisplay& display, double nat, int maxLen);

} // namespace mfx::pi::param
