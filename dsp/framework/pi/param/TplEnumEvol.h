#pragma once

#include "dsp/framework/pi/param/TplEnum.h"

#include <vector>

namespace mfx::pi::param
{

// A list of labels whose normalised positions stay where they are when labels are appended: the
// first level is spread evenly over 0 .. 1, each further label goes in the middle of a gap of the
// level before.
class TplEnumEvol : public TplEnum
{
public:
    // nbrFirstLevel: at least 2.
    TplEnumEvol(int nbrFirstLevel, const std::string& labels, const std::string& name,
                const std::string& unit = "", int index = 0, const std::string& format = "%s");

    int getResolution() const { return _res; }
    double getPosition(int label) const { return _pos[size_t(label)]; }

    double convNrmToNat(double nrm) const override;
    double convNatToNrm(double nat) const override;

private:
    int _res = 1;
    std::vector<int> _grid;   // grid point -> label
    std::vector<double> _pos; // label -> normalised position
};

} // namespace mfx::pi::param
