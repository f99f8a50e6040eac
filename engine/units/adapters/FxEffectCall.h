#pragma once

#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/ProcInfo.h"

#include <cstdint>

// One block's parameter-change events for an mfx effect, over storage the caller owns: the value
// last sent of each parameter (outside 0 .. 1 at first, so the first block sends everything it
// offers), room for the events and the list the effect reads. Audio-thread safe: it only writes
// into that storage.
class FxParamEvents
{
public:
    FxParamEvents(float* sentValues, mfx::piapi::PluginEvent* eventStorage,
                  const mfx::piapi::PluginEvent** eventList)
        : sent(sentValues), events(eventStorage), list(eventList)
    {
    }

    // An event for the parameter unless it holds still through the block at the value sent last.
    void offer(int32_t index, float value, bool varies)
    {
        if (!varies && value == sent[index])
            return;
        send(index, value);
    }

    // An event for the parameter whatever was sent before. A later timestamp goes last: the
    // effect applies the list in the order built.
    void send(int32_t index, float value, int32_t timestamp = 0)
    {
        mfx::piapi::PluginEvent& e = events[count];
        e = mfx::piapi::PluginEvent::makeParam(index, value);
        e.timestamp = timestamp;
        list[count] = &e;
        ++count;
        sent[index] = value;
    }

    int32_t size() const { return count; }
    // The list as the effect takes it: null when empty.
    const mfx::piapi::PluginEvent* const* data() const { return count > 0 ? list : nullptr; }

private:
    float* sent;
    mfx::piapi::PluginEvent* events;
    const mfx::piapi::PluginEvent** list;
    int32_t count = 0;
};

// One process call of an effect: the channel lists, no side chain and no auxiliary buffers, the
// block length and the block's events.
inline mfx::piapi::ProcInfo fxProcInfo(float* const* dst, int32_t nbrDst, const float* const* src,
                                       int32_t nbrSrc, int32_t count, const FxParamEvents& events)
{
    mfx::piapi::ProcInfo proc;
    proc.dst = dst;
    proc.src = src;
    proc.nbrSrcChn = nbrSrc;
    proc.nbrDstChn = nbrDst;
    proc.nbrSpl = count;
    proc.events = events.data();
    proc.nbrEvents = events.size();
    return proc;
}
