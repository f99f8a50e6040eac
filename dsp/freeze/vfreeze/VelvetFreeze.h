// Velvet freeze effect: holds a grain of the input in up to four slots per channel and replays
// it as a velvet-noise cloud of randomly started, randomly signed copies.
#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/pi/ParamEventDispatcher.h"
#include "dsp/framework/pi/ParamStateSet.h"
#include "dsp/framework/piapi/HostInterface.h"
#include "dsp/framework/piapi/PluginInterface.h"
#include "dsp/freeze/vfreeze/VelvetFreezeCore.h"
#include "dsp/freeze/vfreeze/VelvetFreezeDesc.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace vfreeze
{

class VelvetFreeze final : public piapi::PluginInterface
{
public:
    static constexpr int nbrSlots = VelvetFreezeCore::nbrSlots;

    explicit VelvetFreeze(piapi::HostInterface& host);
    VelvetFreeze(const VelvetFreeze&) = delete;
    VelvetFreeze& operator=(const VelvetFreeze&) = delete;

    int getState() const override { return state; }
    double getParamVal(int categ, int index) const override;
    int reset(double sampleFreq, int maxBlockLen, int& latency) override;
    void process(piapi::ProcInfo& proc) override;

    const VelvetFreezeCore& getCore() const { return core; }

private:
    void updateParams(bool force);

    piapi::HostInterface* host;
    int state = State_CONSTRUCTED;
    VelvetFreezeDesc desc;
    ParamStateSet params;
    ParamEventDispatcher dispatcher{params};
    fstb::util::NotificationFlag flagMaster;
    std::array<fstb::util::NotificationFlagCascadeSingle, nbrSlots> flagSlots;
    fstb::util::NotificationFlagCascadeSingle flagB;
    VelvetFreezeCore core;
};

} // namespace vfreeze
} // namespace pi
} // namespace mfx
