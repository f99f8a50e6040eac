/*
 * Instantiates the engine once for the units, matching the header's extern declaration.
 */
#include "dsp/freeze/machine/FreezeMachine.h"

#include "dsp/freeze/machine/FreezeMachineImpl.h"

template class BasicFreezeMachine<FreezeMachineCapture>;
