#pragma once

#include "dsp/framework/piapi/ParamDescInterface.h"

#include <string>
#include <vector>

namespace mfx::pi::param
{

// A list of labels; the natural value is the label number.
class TplEnum : public piapi::ParamDescInterface
{
public:
    // labels: one text, split at every line feed.
    TplEnum(const std::string& labels, const std::string& name, const std::string& unit = "",
            int index = 0, const std::string& format = "%s");

    void setFlags(int flags) { _flags = flags; }
    int getNbrLabels() const { return int(_labels.size()); }

    std::string getName(int maxLen) const override;
    std::string getUnit(int maxLen) const override;
    int getRangeType() const override { return int(Range::discrete); }
    int getCategory() const override { return 0; }
    int getFlags() const override { return _flags; }
    double getNatMin() const override { return 0; }
    double getNatMax() const override { return double(_labels.size()) - 1; }
    std::string convNatToStr(double nat, int maxLen) const override;
    // A label contained in the text (case-insensitive), else a decimal integer in range.
    bool convStrToNat(double& nat, const std::string& txt) const override;
    double convNrmToNat(double nrm) const override;
    double convNatToNrm(double nat) const override;

protected:
    // Label number nearest to nat, limited to the labels.
    int labelIndex(double nat) const;

private:
    int _index;
    std::vector<std::string> _labels;
    std::string _name;
    std::string _unit;
    std::string _format;
    int _flags = 0;
};

} // namespace mfx::pi::param
