// The tool that makes the factory preset table links the processor's code, which refers to the
// table; it has none of its own.
#include "plugin/presets/FactoryPresets.h"

const FactoryPresetTable& factoryPresetTable()
{
    static const FactoryPresetTable none{nullptr, 0};
    return none;
}
