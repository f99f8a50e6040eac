/*
 * Emits the code of the one instantiation the header declares extern.
 */
#include "engine/units/FxUnitDsp.h"

#include "engine/units/FxUnitDspImpl.h"

template class BasicFxUnitDsp<FxObjectOf>;
