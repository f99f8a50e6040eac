// The plug-in shell that the spectral and the velvet freeze share around their signal cores: the
// parameter layout of their common part (four slots, crossfade, crossfade gain, dry mode), the
// slot change flags, the reset step and the block hand-over to the core.
#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/framework/piapi/HostInterface.h"

#include <array>
#include <cmath>

namespace mfx::pi::freeze
{

// Core: nbrSlots, reset(rate, maxBlock), clearBuffers() and process(dst, src, nbrDst, nbrSrc, n);
// it applies its own channel rule.
template <class Desc, class Core> class FreezeShell : public EffectShell<Desc>
{
public:
    static constexpr int nbrSlots = Core::nbrSlots;
    static_assert(Desc::nbrSlots == nbrSlots, "the descriptor's slots are the core's");

    const Core& getCore() const { return core; }

protected:
    // Parameter indexes of the common part; each effect's own parameters follow from paramOwn.
    static constexpr int paramSlotFreeze(int s) { return 2 * s; }
    static constexpr int paramSlotGain(int s) { return 2 * s + 1; }
    static constexpr int paramXfade = 2 * nbrSlots;
    static constexpr int paramXfadeGain = paramXfade + 1;
    static constexpr int paramDryMode = paramXfade + 2;
    static constexpr int paramOwn = paramXfade + 3;

    // Sets the defaults and ties each slot's two parameters to its flag, and the slot flags to
    // the master flag.
    FreezeShell(piapi::HostInterface& host, const double (&initialNat)[Desc::nbrParam])
        : EffectShell<Desc>(host, ownChannels())
    {
        for (int i = 0; i < Desc::nbrParam; ++i)
        {
            this->setDefaultNat(i, initialNat[i]);
        }
        for (int s = 0; s < nbrSlots; ++s)
        {
            this->observe(paramSlotFreeze(s), flagSlots[s]);
            this->observe(paramSlotGain(s), flagSlots[s]);
            flagSlots[s].addObserver(flagMaster);
        }
    }

    // A further group: parameters first .. last raise its flag, which raises the master flag.
    void observeGroup(fstb::util::NotificationFlagCascadeSingle& flag, int first, int last)
    {
        for (int i = first; i <= last; ++i)
        {
            this->observe(i, flag);
        }
        flag.addObserver(flagMaster);
    }

    // Whether any group may need its update, lowering the master flag.
    bool takeChanges(bool force) { return fstb::util::takeFlag(flagMaster, force); }
    // Whether slot s needs its update, lowering its flag.
    bool takeSlotFlag(int s, bool force) { return fstb::util::takeFlag(flagSlots[s], force); }
    // The freeze switch of slot s, from its target so that a ramp never delays a capture.
    bool isSlotTriggered(int s) const { return roundNat(this->natTarget(paramSlotFreeze(s))) != 0; }

    static int roundNat(double v) { return int(std::nearbyint(float(v))); }

    Core core;

private:
    static EffectForm ownChannels()
    {
        EffectForm f;
        f.channels = EffectForm::Channels::own;
        return f;
    }

    int resetDsp(int maxBlockLen) override
    {
        core.reset(this->sampleFreq, maxBlockLen);
        for (auto& f : flagSlots)
        {
            f.set();
        }
        this->updateParams(true);
        core.clearBuffers();
        return 0;
    }
    void clearBuffers() override { core.clearBuffers(); }
    void render(const EffectBlock& b) override
    {
        core.process(b.dst, b.src, b.nbrDstChn, b.nbrSrcChn, b.nbrSpl);
    }

    fstb::util::NotificationFlag flagMaster;
    std::array<fstb::util::NotificationFlagCascadeSingle, nbrSlots> flagSlots;
};

} // namespace mfx::pi::freeze
