#include "engine/units/FxTypeNames.h"

#include "engine/units/FxTypeTable.h"

void getEffectTypeName(juce::String& out, int fxType)
{
    // Taken as unsigned: a negative id is out of range.
    if (static_cast<unsigned>(fxType) > static_cast<unsigned>(fxtable::lastType))
        return;
    out = juce::String(juce::CharPointer_UTF8(fxtable::typeName(fxType)));
}
