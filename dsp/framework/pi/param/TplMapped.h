#pragma once

#include "dsp/framework/pi/param/NameTools.h"
#include "dsp/framework/pi/param/TplLin.h"
#include "dsp/framework/pi/param/ValueDisplay.h"
#include "dsp/framework/piapi/ParamDescInterface.h"

#include <string>

namespace mfx::pi::param
{

// A continuous parameter whose normalised-to-natural law is the mapping object Map, which offers
// config(natMin, natMax), convNrmToNat(x) and convNatToNrm(v).
template <class Map> class TplMapped : public piapi::ParamDescInterface
{
public:
    TplMapped(double natMin, double natMax, const std::string& name, const std::string& unit,
              int displayPreset, int index, const std::string& format)
        : _index(index), _unit(unit)
    {
        _display.setRange(natMin, natMax);
        _display.setFormat(format);
        _display.setPreset(displayPreset);
        _name = formatIndexedName(name, index);
        _map.config(natMin, natMax);
    }

    // For the set-up right after construction (curve, display scale).
    Map& useMapper() { return _map; }
    const Map& getMapper() const { return _map; }
    ValueDisplay& useDisplay() { return _display; }
    void setCategory(int categ) { _categ = categ; }
    void setFlags(int flags) { _flags = flags; }

    std::string getName(int maxLen) const override { return pickNameForLen(maxLen, _name); }
    std::string getUnit(int maxLen) const override { return pickNameForLen(maxLen, _unit); }
    int getRangeType() const override { return int(Range::continuous); }
    int getCategory() const override { return _categ; }
    int getFlags() const override { return _flags; }
    double getNatMin() const override { return _display.getNatMin(); }
    double getNatMax() const override { return _display.getNatMax(); }
    std::string convNatToStr(double nat, int maxLen) const override
    {
        return displayNatToStr(_display, nat, maxLen);
    }
    bool convStrToNat(double& nat, const std::string& txt) const override
    {
        return _display.convStrToNat(txt.c_str(), nat) == 0;
    }
    // Normalised values outside 0 .. 1 (and NaN) are taken at the nearest end first: several
    // laws turn back outside their domain and would clamp to the wrong end.
    double convNrmToNat(double nrm) const override
    {
        const double x = (nrm > 0) ? ((nrm < 1) ? nrm : 1.0) : 0.0;
        const double v = _map.convNrmToNat(x);
        const double lo = getNatMin();
        const double hi = getNatMax();
        return (v > lo) ? ((v < hi) ? v : hi) : lo;
    }
    // Not clamped: outside the range it extrapolates.
    double convNatToNrm(double nat) const override { return _map.convNatToNrm(nat); }

private:
    Map _map;
    ValueDisplay _display;
    int _index;
    std::string _name;
    std::string _unit;
    int _categ = 0;
    int _flags = 0;
};

} // namespace mfx::pi::param
