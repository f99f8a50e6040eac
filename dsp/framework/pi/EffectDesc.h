#pragma once

#include "dsp/framework/pi/ParamDescSet.h"
#include "dsp/framework/piapi/PluginDescInterface.h"
#include "dsp/framework/piapi/PluginInfo.h"

#include <string>
#include <vector>

namespace mfx::pi
{

// The shape that every effect descriptor shares: its parameter table and its identity record.
// A descriptor fills both in its constructor and never changes afterwards, so it may be read from
// any thread.
class EffectDesc : public piapi::PluginDescInterface
{
public:
    ParamDescSet& getDescSet() { return _descSet; }
    const ParamDescSet& getDescSet() const { return _descSet; }

    piapi::PluginInfo getInfo() const override { return _info; }
    // One input, one output and no signal outputs, unless a descriptor says otherwise.
    void getNbrIo(int& nbrIn, int& nbrOut, int& nbrSig) const override;
    int getNbrParam(int categ) const override { return _descSet.getNbrParam(categ); }
    const piapi::ParamDescInterface& getParamInfo(int categ, int index) const override
    {
        return _descSet.getParamInfo(categ, index);
    }

protected:
    EffectDesc(int nbrParam, const char* id, const char* name, std::vector<std::string> tags,
               int chnPref);

private:
    ParamDescSet _descSet;
    piapi::PluginInfo _info;
};

} // namespace mfx::pi
