#pragma once

#include "dsp/framework/pi/ParamDescSet.h"
#include "dsp/framework/piapi/PluginDescInterface.h"
#include "dsp/framework/piapi/PluginInfo.h"

namespace mfx::pi::vfreeze
{

class VelvetFreezeDesc final : public piapi::PluginDescInterface
{
public:
    static constexpr int nbrParam = 13;
    static constexpr int nbrSlots = 4;

    VelvetFreezeDesc();

    ParamDescSet& getDescSet() { return _descSet; }
    const ParamDescSet& getDescSet() const { return _descSet; }

    piapi::PluginInfo getInfo() const override { return _info; }
    void getNbrIo(int& nbrIn, int& nbrOut, int& nbrSig) const override;
    int getNbrParam(int categ) const override { return _descSet.getNbrParam(categ); }
    const piapi::ParamDescInterface& getParamInfo(int categ, int index) const override
    {
        return _descSet.getParamInfo(categ, index);
    }

private:
    ParamDescSet _descSet;
    piapi::PluginInfo _info;
};

} // namespace mfx::pi::vfreeze
