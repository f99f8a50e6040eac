#pragma once

#include "dsp/framework/piapi/ProcInfo.h"

namespace mfx::pi
{

class ParamStateSet;

// Applies a block's events to the parameter state at the start of process.
class ParamEventDispatcher
{
public:
    explicit ParamEventDispatcher(ParamStateSet& stateSet) : _stateSet(&stateSet) {}

    // Takes over the pending requests, applies the parameter changes in list order, then jumps
    // every ramp to its target when a parameter reset is in force.
    void handleEvents(const piapi::ProcInfo& proc);

    // The next block starts every parameter at its target.
    void requestReset() { _pendingResetParams = true; }

    bool isResetParamsRequested() const { return _resetParams; }
    bool isClearBuffersRequested() const { return _clearBuffers; }

private:
    ParamStateSet* _stateSet;
    bool _resetParams = false;
    bool _clearBuffers = false;
    bool _pendingResetParams = false;
    bool _pendingClearBuffers = false;
};

} // namespace mfx::pi
