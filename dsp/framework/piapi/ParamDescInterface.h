#pragma once

#include <string>

namespace mfx::piapi
{

// The description of one effect parameter: names, unit, range and the conversions between
// normalised (0 .. 1), natural and text values. Descriptions are immutable once their descriptor
// is built, so every operation may run on any thread.
class ParamDescInterface
{
public:
    enum class Range : int
    {
        continuous = 0,
        discrete = 1 // integer natural values
    };

    ParamDescInterface() = default;
    ParamDescInterface(const ParamDescInterface& other) = default;
    ParamDescInterface(ParamDescInterface&& other) = default;
    virtual ~ParamDescInterface() = default;
    ParamDescInterface& operator=(const ParamDescInterface& other) = default;
    ParamDescInterface& operator=(ParamDescInterface&& other) = default;

    // maxLen in characters; 0 returns the whole list of variants.
    virtual std::string getName(int maxLen) const = 0;
    virtual std::string getUnit(int maxLen) const = 0;
    // 0 continuous, 1 discrete (Range)
    virtual int getRangeType() const = 0;
    virtual int getCategory() const = 0;
    virtual int getFlags() const = 0;
    virtual double getNatMin() const = 0;
    virtual double getNatMax() const = 0;
    // At most maxLen bytes; maxLen outside 1 .. 1024 counts as 1024.
    virtual std::string convNatToStr(double nat, int maxLen) const = 0;
    // true when the text was understood; nat is then set.
    virtual bool convStrToNat(double& nat, const std::string& txt) const = 0;
    virtual double convNrmToNat(double nrm) const = 0;
    virtual double convNatToNrm(double nat) const = 0;
};

} // namespace mfx::piapi
