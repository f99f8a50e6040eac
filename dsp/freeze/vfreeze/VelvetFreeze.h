// Velvet freeze effect: holds a grain of the input in up to four slots per channel and replays
// it as a velvet-noise cloud of randomly started, randomly signed copies.
#pragma once

#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/piapi/HostInterface.h"
#include "dsp/freeze/FreezeShell.h"
#include "dsp/freeze/vfreeze/VelvetFreezeCore.h"
#include "dsp/freeze/vfreeze/VelvetFreezeDesc.h"

namespace mfx
{
namespace pi
{
namespace vfreeze
{

class VelvetFreeze final : public freeze::FreezeShell<VelvetFreezeDesc, VelvetFreezeCore>
{
public:
    explicit VelvetFreeze(piapi::HostInterface& host);

private:
    void updateParams(bool force) override;

    fstb::util::NotificationFlagCascadeSingle flagB;
};

} // namespace vfreeze
} // namespace pi
} // namespace mfx
