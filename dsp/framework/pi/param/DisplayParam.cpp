/*
 * Implements the common text side of the displayed parameters: the value display is configured at
 * construction, and names, units and values are then fitted to the length the caller asks for.
 */
#include "dsp/framework/pi/param/DisplayParam.h"

#include "dsp/framework/pi/param/NameTools.h"

namespace mfx::pi::param
{

DisplayParam::DisplayParam(double natMin, double natMax, const std::string& name,
                           const std::string& unit, int index, const std::string& format,
                           int displayPreset)
    : _name(formatIndexedName(name, index)), _unit(unit)
{
    _display.setRange(natMin, natMax);
    _display.setFormat(format);
    _display.setPreset(displayPreset);
}

std::string DisplayParam::getName(int maxLen) const
{
    return pickNameForLen(maxLen, _name);
}

std::string DisplayParam::getUnit(int maxLen) const
{
    return pickNameForLen(maxLen, _unit);
}

std::string displayNatToStr(const ValueDisplay& display, double nat, int maxLen)
{
    if (maxLen < 1 || maxLen > ValueDisplay::maxTxtLen)
        maxLen = ValueDisplay::maxTxtLen;
    // The extra character leaves room for the terminating zero at the longest length.
    char txt[ValueDisplay::maxTxtLen + 1];
    display.convNatToStr(nat, txt, maxLen);
    return txt;
}

} // namespace mfx::pi::param
