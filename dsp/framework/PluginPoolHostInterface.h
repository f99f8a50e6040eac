/*
 * Extends the effects' host interface with a plug-in index to set and read.
 */
#pragma once

#include "dsp/framework/piapi/HostInterface.h"

namespace mfx
{

class PluginPoolHostInterface : public piapi::HostInterface
{
public:
    virtual void setPluginIndex(int index) = 0;
    virtual int getPluginIndex() const = 0;
};

} // namespace mfx
