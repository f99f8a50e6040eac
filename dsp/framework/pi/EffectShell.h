#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/pi/ParamEventDispatcher.h"
#include "dsp/framework/pi/ParamStateSet.h"
#include "dsp/framework/piapi/HostInterface.h"
#include "dsp/framework/piapi/PluginInterface.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The one skeleton of every effect: an effect derives from EffectShell<its descriptor> and
// supplies four hooks (resetDsp, updateParams, clearBuffers, render); the shell runs the steps
// around them in the order of the pattern:
//
//   construction  host and state word, the descriptor, the parameter states sized from it and
//                 the event dispatcher, the mix table; then the effect's constructor sets the
//                 defaults, registers its change flags and sets the ramp times.
//   reset         latency 0, rate stored (single precision), parameter rates, every ramp at its
//                 target, resetDsp (the effect's own step, which returns the latency), a
//                 parameter jump requested for the next block, state word 1.
//   process       events, then per piece (or chunk): ramps, updateParams(false), clearBuffers
//                 when a clear was requested (once, first), render.
//
// What the shell adds once for every effect: silence out before the first reset; non-finite
// input samples heard as silence (a sanitised copy, made only for the channels that need it);
// blocks longer than the reset maximum cut into pieces, the events applied with the first; and
// the default channel rule (outputs beyond the rendered channels copy output 0).
namespace mfx::pi
{

// How an effect takes its blocks.
struct EffectForm
{
    enum class Ramps : std::uint8_t
    {
        perBlock,    // ramps and update once per piece
        perChunk,    // ramps and update before each chunk of `chunk` samples
        whileChanged // sub-blocks of `chunk` samples while takeMasterFlag() says a group moved,
                     // then the rest of the piece at once
    };
    enum class Events : std::uint8_t
    {
        dispatched, // the pattern's event step (pending jump and clear taken over)
        paramsOnly  // type-2 events only; no jump, no clear in process
    };
    enum class Channels : std::uint8_t
    {
        defaultRule, // render min(inputs, outputs) channels; further outputs copy output 0
        own          // the effect writes every output itself
    };

    Ramps ramps = Ramps::perBlock;
    Events events = Events::dispatched;
    Channels channels = Channels::defaultRule;
    int chunk = 64;   // chunk length of perChunk and whileChanged
    int maxPiece = 0; // longest piece rendered at once; 0: the reset maximum
};

// What render sees: a piece of the block, its sources finite. src holds nbrSrcChn entries of the
// first input pin, then nbrSideChn entries for each further pin (a side chain). A caller that
// passes no side chain leaves nbrSideChn at 0.
struct EffectBlock
{
    float* const* dst = nullptr;
    const float* const* src = nullptr;
    int nbrDstChn = 0;
    int nbrSrcChn = 0;
    int nbrSideChn = 0;
    int nbrSpl = 0;
    int offset = 0;     // position of the piece in the process call
    bool first = false; // first piece or chunk of the process call

    // The channels of the default rule.
    int nbrChn() const { return std::min(nbrSrcChn, nbrDstChn); }

    // For an effect of its own channel rule: with no source every output is silence. True when
    // nothing is left to render (no output, or no source and the outputs cleared).
    bool silenceWithoutSource() const
    {
        if (nbrDstChn < 1)
            return true;
        if (nbrSrcChn >= 1)
            return false;
        for (int c = 0; c < nbrDstChn; ++c)
            std::fill(dst[c], dst[c] + nbrSpl, 0.0f);
        return true;
    }
};

// The part of the shell that does not depend on the descriptor.
class EffectShellCore : public piapi::PluginInterface
{
public:
    // Channel pointers the shell handles per call; callers pass fewer.
    static constexpr int maxChannels = 32;

    EffectShellCore(const EffectShellCore&) = delete;
    EffectShellCore& operator=(const EffectShellCore&) = delete;

    int getState() const final { return state; }
    double getParamVal(int categ, int index) const final;
    int reset(double sampleFreq, int maxBlockLen, int& latency) final;
    void process(piapi::ProcInfo& proc) final;

protected:
    EffectShellCore(piapi::HostInterface& host, const ParamDescSet& descSet, int nbrInPins,
                    const EffectForm& form);

    // Reset step of the effect, after the parameter states took the rate: rate to the DSP,
    // buffers sized for maxBlockLen, groups raised, updateParams(true), clearBuffers(). Returns
    // the latency in samples.
    virtual int resetDsp(int maxBlockLen) = 0;
    // Recomputes the groups whose change flag is raised (all of them with force).
    virtual void updateParams(bool force) = 0;
    // Clears the DSP state: history, phases, memories.
    virtual void clearBuffers() = 0;
    virtual void render(const EffectBlock& block) = 0;
    // Form whileChanged: tests and lowers the flag that every group raises.
    virtual bool takeMasterFlag() { return false; }
    // Before the ramps of each piece (or chunk): effects that glide from the previous block's
    // values to the new ones keep the old ones here.
    virtual void beginPiece() {}

    // Constructor helpers: defaults (natural or normalised) and ramp times.
    void setDefaultNat(int index, double nat) { params.setValNat(*descSet, index, nat); }
    void setDefaultNrm(int index, double nrm) { params.setValNrm(index, nrm); }
    void setRampTime(int index, double seconds) { params.setRampTime(index, seconds); }
    void observe(int index, fstb::util::ObserverInterface& flag)
    {
        params.addObserver(index, flag);
    }

    // The current (ramped) value in natural units, and the target.
    double nat(int index) const { return params.getValNat(index); }
    double natTarget(int index) const { return params.getValNatTarget(index); }
    // Enumerations and integers: the nearest integer of the natural value.
    int natInt(int index) const;
    // On/off parameters: on from a natural value of 0.5.
    bool natOn(int index) const { return nat(index) >= 0.5; }

    // This block's requests (type-4 events, or the jump that a reset asks for).
    bool isJumpRequested() const { return dispatcher.isResetParamsRequested(); }
    bool isClearRequested() const { return dispatcher.isClearBuffersRequested(); }

    double getSampleFreq() const { return sampleFreq; }
    int getMaxBlockLen() const { return maxBlockLen; }
    const ParamStateSet& getParams() const { return params; }

    piapi::HostInterface* host; // kept, never used
    int state = State_CONSTRUCTED;
    ParamStateSet params;
    ParamEventDispatcher dispatcher{params};
    double sampleFreq = 0; // rounded to single precision; 0 until the first reset

private:
    void applyParamEventsOnly(const piapi::ProcInfo& proc);
    void runPiece(const EffectBlock& piece);
    void renderWithRule(const EffectBlock& block);

    const ParamDescSet* descSet;
    EffectForm blockForm;
    int nbrInPins = 1;
    int maxBlockLen = 0;
    bool clearPending = false; // the clear of this call has not run yet
    // Sanitised copies of the sources that hold non-finite samples.
    std::vector<float, fstb::AllocAlign<float, 16>> clean;
};

// The descriptor comes first, so that it outlives the parameter states that point into it.
template <class Desc> struct EffectDescHolder
{
    Desc desc;
};

template <class Desc> class EffectShell : private EffectDescHolder<Desc>, public EffectShellCore
{
public:
    const Desc& getDesc() const { return this->desc; }

protected:
    explicit EffectShell(piapi::HostInterface& host, const EffectForm& form = {})
        : EffectShellCore(host, this->desc.getDescSet(), nbrInPinsOf(this->desc), form)
    {
    }

private:
    static int nbrInPinsOf(const Desc& d)
    {
        int nbrIn = 1, nbrOut = 1, nbrSig = 0;
        d.getNbrIo(nbrIn, nbrOut, nbrSig);
        return std::max(nbrIn, 1);
    }
};

} // namespace mfx::pi
