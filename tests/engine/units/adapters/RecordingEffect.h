// An effect for the adapter tests that records the events it is given and passes its input
// through.
#pragma once

#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/PluginInterface.h"
#include "dsp/framework/piapi/ProcInfo.h"

#include <algorithm>
#include <vector>

namespace testsupport
{

class RecordingEffect : public mfx::piapi::PluginInterface
{
public:
    explicit RecordingEffect(mfx::piapi::HostInterface&) { events.reserve(4096); }
    int getState() const override { return 1; }
    double getParamVal(int, int) const override { return 0.0; }
    int reset(double, int, int& latency) override
    {
        latency = 0;
        return 0;
    }
    void process(mfx::piapi::ProcInfo& p) override
    {
        ++calls;
        for (int i = 0; i < p.nbrEvents; ++i)
            events.push_back(*p.events[i]);
        for (int c = 0; c < 2; ++c)
            std::copy(p.src[c], p.src[c] + p.nbrSpl, p.dst[c]);
    }
    std::vector<mfx::piapi::PluginEvent> events;
    int calls = 0;
};

} // namespace testsupport
