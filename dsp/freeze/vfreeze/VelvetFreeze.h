// Velvet freeze effect: holds a grain of the input in up to four slots per channel and replays
// it as a velvet-noise cloud of randomly started, randomly signed copies.
#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/framework/piapi/HostInterface.h"
#include "dsp/freeze/vfreeze/VelvetFreezeCore.h"
#include "dsp/freeze/vfreeze/VelvetFreezeDesc.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace vfreeze
{

// The core applies its own channel rule.
class VelvetFreeze final : public EffectShell<VelvetFreezeDesc>
{
public:
    static constexpr int nbrSlots = VelvetFreezeCore::nbrSlots;

    explicit VelvetFreeze(piapi::HostInterface& host);
    VelvetFreeze(const VelvetFreeze&) = delete;
    VelvetFreeze& operator=(const VelvetFreeze&) = delete;

    const VelvetFreezeCore& getCore() const { return core; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override { core.clearBuffers(); }
    void render(const EffectBlock& b) override
    {
        core.process(b.dst, b.src, b.nbrDstChn, b.nbrSrcChn, b.nbrSpl);
    }

    fstb::util::NotificationFlag flagMaster;
    std::array<fstb::util::NotificationFlagCascadeSingle, nbrSlots> flagSlots;
    fstb::util::NotificationFlagCascadeSingle flagB;
    VelvetFreezeCore core;
};

} // namespace vfreeze
} // namespace pi
} // namespace mfx
