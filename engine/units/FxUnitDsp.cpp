#include "engine/units/FxUnitDsp.h"

#include "engine/modules/Wendle_FX_Delay.h"
#include "engine/units/FxUnitDspImpl.h"
#include "engine/units/adapters/FxPluginAdapter.h"

template class BasicFxUnitDsp<Wendle_FX_Delay, FxPluginAdapter>;
