#pragma once

#include "dsp/framework/pi/param/DisplayParam.h"

#include <string>

namespace mfx::pi::param
{

// A continuous parameter whose normalised-to-natural law is the mapping object Map, which offers
// config(natMin, natMax), convNrmToNat(x) and convNatToNrm(v).
template <class Map> class TplMapped : public DisplayParam
{
public:
    TplMapped(double natMin, double natMax, const std::string& name, const std::string& unit,
              int displayPreset, int index, const std::string& format)
        : DisplayParam(natMin, natMax, name, unit, index, format, displayPreset)
    {
        _map.config(natMin, natMax);
    }

    // For the set-up right after construction (curve; the display scale through useDisplay).
    Map& useMapper() { return _map; }
    const Map& getMapper() const { return _map; }
    using DisplayParam::setCategory;

    int getRangeType() const override { return int(Range::continuous); }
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
};

} // namespace mfx::pi::param
