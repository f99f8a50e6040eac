#pragma once

#include "dsp/framework/PluginPoolHostInterface.h"

namespace mfx
{

// The host object the effect units build on their own stack just for an effect's constructor.
class PluginPoolHostMini final : public PluginPoolHostInterface
{
public:
    PluginPoolHostMini() = default;
    explicit PluginPoolHostMini(int index) : _index(index) {}

    void setPluginIndex(int index) override { _index = index; }
    int getPluginIndex() const override { return _index; }

private:
    int _index = -1;
};

} // namespace mfx
