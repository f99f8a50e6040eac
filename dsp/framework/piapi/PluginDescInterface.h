#pragma once

#include "dsp/framework/piapi/ParamDescInterface.h"
#include "dsp/framework/piapi/PluginInfo.h"

namespace mfx::piapi
{

// The description of an effect: identity, ports and parameter list. Immutable once constructed.
class PluginDescInterface
{
public:
    PluginDescInterface() = default;
    PluginDescInterface(const PluginDescInterface& other) = default;
    PluginDescInterface(PluginDescInterface&& other) = default;
    virtual ~PluginDescInterface() = default;
    PluginDescInterface& operator=(const PluginDescInterface& other) = default;
    PluginDescInterface& operator=(PluginDescInterface&& other) = default;

    // A deep copy of the descriptor's record.
    virtual PluginInfo getInfo() const = 0;
    virtual void getNbrIo(int& nbrIn, int& nbrOut, int& nbrSig) const = 0;
    virtual int getNbrParam(int categ) const = 0;
    // categ and index are not checked: stay below getNbrParam(categ).
    virtual const ParamDescInterface& getParamInfo(int categ, int index) const = 0;
};

// For callers that only use category 0.
inline int descGetNbrParam(const PluginDescInterface& desc)
{
    return desc.getNbrParam(0);
}

inline const ParamDescInterface& descGetParamInfo(const PluginDescInterface& desc, int index)
{
    return desc.getParamInfo(0, index);
}

} // namespace mfx::piapi
