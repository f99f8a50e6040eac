/*
 * Turns one text of labels into a stepped parameter whose natural value is a position in the label
 * vector. The constructor splits the text once, and the range, the display and both conversions
 * then follow from the number of labels. Text input is matched against the labels first and read
 * as a number only when none is found.
 */
#include "dsp/framework/pi/param/TplEnum.h"

#include "dsp/framework/fstb/Err.h"
#include "dsp/framework/fstb/txt/Utf8.h"
#include "dsp/framework/pi/param/NameTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mfx::pi::param
{

TplEnum::TplEnum(const std::string& labels, const std::string& name, const std::string& unit,
                 int index, const std::string& format)
    : _index(index), _name(formatIndexedName(name, index)), _unit(unit), _format(format)
{
    size_t beg = 0;
    for (;;)
    {
        const size_t end = labels.find('\n', beg);
        // An empty text still yields one empty label, so index 0 exists. For the last label, end
        // is npos and substr takes the rest.
        _labels.push_back(labels.substr(beg, end - beg));
        if (end == std::string::npos)
            break;
        beg = end + 1;
    }
}

std::string TplEnum::getName(int maxLen) const
{
    return pickNameForLen(maxLen, _name);
}

std::string TplEnum::getUnit(int maxLen) const
{
    return pickNameForLen(maxLen, _unit);
}

int TplEnum::labelIndex(double nat) const
{
    // A value outside the labels shows the nearest end instead of reading past them.
    const float n = std::nearbyint(float(nat));
    // The negated test also sends NaN to 0.
    if (!(n > 0))
        return 0;
    const int last = getNbrLabels() - 1;
    return (n >= float(last)) ? last : int(n);
}

std::string TplEnum::convNatToStr(double nat, int maxLen) const
{
    const int size = (maxLen >= 1 && maxLen <= 1024) ? maxLen + 1 : 1025;
    char txt[1025];
    std::snprintf(txt, size_t(size), _format.c_str(), _labels[size_t(labelIndex(nat))].c_str());
    return txt;
}

bool TplEnum::convStrToNat(double& nat, const std::string& txt) const
{
    // Labels are tried in list order and the first hit wins; nat is written only on success.
    for (size_t k = 0; k < _labels.size(); ++k)
    {
        int pos = -1;
        const int ret = fstb::txt::utf8FindNoCase(txt.c_str(), _labels[k].c_str(), pos);
        if (ret == fstb::Err_OK)
        {
            nat = double(k);
            return true;
        }
        if (ret != fstb::Err_NOT_FOUND)
            return false;
    }
    std::int64_t val = 0;
    if (!fstb::txt::convStrToInt(txt.c_str(), val))
        return false;
    if (double(val) < getNatMin() || double(val) > getNatMax())
        return false;
    nat = double(val);
    return true;
}

double TplEnum::convNrmToNat(double nrm) const
{
    // With 4 labels, 0.5 gives floor(0.5 * 3 + 0.5) = 2.
    return std::floor(nrm * getNatMax() + 0.5);
}

double TplEnum::convNatToNrm(double nat) const
{
    const double last = getNatMax();
    // A single label has no span to divide.
    return (last > 0) ? std::floor(nat + 0.5) / last : 0.0;
}

} // namespace mfx::pi::param
