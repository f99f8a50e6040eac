/*
 * Turns the event list of a block into parameter targets and reset flags. The flags describe the
 * current block only and are rebuilt on each call, from the pending requests and the reset events.
 */
#include "dsp/framework/pi/ParamEventDispatcher.h"

#include "dsp/framework/pi/ParamStateSet.h"
#include "dsp/framework/piapi/PluginEvent.h"

namespace mfx::pi
{

void ParamEventDispatcher::handleEvents(const piapi::ProcInfo& proc)
{
    _resetParams = _pendingResetParams;
    _clearBuffers = _pendingClearBuffers;
    // Clearing the pending flags once copied makes a request last for a single block.
    _pendingResetParams = false;
    _pendingClearBuffers = false;

    const int nbrParam = _stateSet->getNbrParam();
    for (int k = 0; k < proc.nbrEvents; ++k)
    {
        const piapi::PluginEvent* evt = proc.events[k];
        if (evt == nullptr)
            continue;
        if (evt->type == piapi::PluginEvent::typeParam)
        {
            // An index beyond the parameters would write outside the state.
            const int index = evt->param.index;
            if (index >= 0 && index < nbrParam)
                _stateSet->setValNrm(index, evt->param.value);
        }
        else if (evt->type == piapi::PluginEvent::typeReset)
        {
            // The flags accumulate, so a later reset event cannot cancel an earlier one or a
            // pending request.
            _resetParams |= evt->reset.resetParams;
            _clearBuffers |= evt->reset.clearBuffers;
        }
    }

    // This runs after the whole list, so values set by this block's events are reached at once
    // too, even those listed after the reset.
    if (_resetParams)
    {
        for (int index = 0; index < nbrParam; ++index)
        {
            ParamState& st = _stateSet->useState(index);
            if (st.getValEnd() != st.getValBeg())
                st.notify();
            st.jumpToTarget();
        }
    }
}

} // namespace mfx::pi
