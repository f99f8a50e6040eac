#pragma once

#include "dsp/framework/piapi/HostInterface.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/ProcInfo.h"

namespace mfx::piapi
{

// An effect. Calling order: construct with a HostInterface, reset before the first process and
// whenever the rate or the maximum block length changes, then process blocks of
// 1 .. maxBlockLen samples. One thread at a time; process runs on the audio thread.
class PluginInterface
{
public:
    enum State : int
    {
        State_CONSTRUCTED = 0,
        State_ACTIVE = 1 // reset has run at least once
    };

    PluginInterface() = default;
    PluginInterface(const PluginInterface& other) = default;
    PluginInterface(PluginInterface&& other) = default;
    virtual ~PluginInterface() = default;
    PluginInterface& operator=(const PluginInterface& other) = default;
    PluginInterface& operator=(PluginInterface&& other) = default;

    virtual int getState() const = 0;
    // The target normalised value of the parameter; every parameter is in category 0.
    virtual double getParamVal(int categ, int index) const = 0;
    // Returns 0. latency receives the delay the effect adds, in samples.
    virtual int reset(double sampleFreq, int maxBlockLen, int& latency) = 0;
    virtual void process(ProcInfo& proc) = 0;
};

} // namespace mfx::piapi
