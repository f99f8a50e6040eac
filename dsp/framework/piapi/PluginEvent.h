#pragma once

namespace mfx::piapi
{

struct EventParam
{
    int categ = 0;
    int reserved = 0;
    int index = 0;
    float value = 0; // normalised, 0 .. 1
};

struct EventReset
{
    bool resetParams;  // every parameter jumps to its target (no ramp)
    bool clearBuffers; // the effect clears its signal memory
};

// One parameter change or reset request inside a block. Effects apply every event at the
// start of the block, whatever its timestamp.
class PluginEvent
{
public:
    static constexpr int typeParam = 2;
    static constexpr int typeReset = 4;

    int timestamp = 0;
    int type = 0; // typeParam, typeReset; any other value is ignored
    union
    {
        EventParam param{};
        EventReset reset;
    };

    static PluginEvent makeParam(int index, float value, int categ = 0)
    {
        PluginEvent evt;
        evt.type = typeParam;
        evt.param.categ = categ;
        evt.param.index = index;
        evt.param.value = value;
        return evt;
    }

    static PluginEvent makeReset(bool resetParams, bool clearBuffers)
    {
        PluginEvent evt;
        evt.type = typeReset;
        evt.reset = EventReset{resetParams, clearBuffers};
        return evt;
    }
};

} // namespace mfx::piapi
