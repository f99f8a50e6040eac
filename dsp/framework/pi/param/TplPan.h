#pragma once

#include "dsp/framework/piapi/ParamDescInterface.h"

#include <string>

namespace mfx::pi::param
{

// A stereo position from -1 (left) to 1 (right), finer around the centre and near the ends.
class TplPan : public piapi::ParamDescInterface
{
public:
    explicit TplPan(const std::string& name, int index = 0);

    void setFlags(int flags) { _flags = flags; }

    std::string getName(int maxLen) const override;
    std::string getUnit(int /*maxLen*/) const override { return "%"; }
    int getRangeType() const override { return int(Range::continuous); }
    int getCategory() const override { return 0; }
    int getFlags() const override { return _flags; }
    double getNatMin() const override { return -1; }
    double getNatMax() const override { return 1; }
    // "Mid", or "L"/"R" and the percentage ("L 50", "R100")
    std::string convNatToStr(double nat, int maxLen) const override;
    // "mid", or an optional l/r and the natural value itself: "l0.5" is -0.5
    bool convStrToNat(double& nat, const std::string& txt) const override;
    double convNrmToNat(double nrm) const override;
    double convNatToNrm(double nat) const override;

private:
    int _index;
    std::string _name;
    int _flags = 0;
};

} // namespace mfx::pi::param
