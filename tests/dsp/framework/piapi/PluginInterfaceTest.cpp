// A small effect of the common pattern, built the way the framework's effects are, to check that
// the interfaces, the parameter state and the events work together.

#include "dsp/framework/piapi/PluginInterface.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/ParamDescSet.h"
#include "dsp/framework/pi/ParamEventDispatcher.h"
#include "dsp/framework/pi/ParamStateSet.h"
#include "dsp/framework/pi/param/Simple.h"
#include "dsp/framework/pi/param/TplLin.h"
#include "dsp/framework/piapi/PluginDescInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace mfx;

namespace
{

// Describes two parameters: gain, 0..4, at index 0 and offset, 0..1, at index 1. The indices given
// to add() are the ones used later in events and in the parameter state.
class GainDesc final : public piapi::PluginDescInterface
{
public:
    GainDesc() : _descSet(2)
    {
        _info.id = "testgain";
        _info.name = "Test gain\nGain";
        _info.tags = {"test"};
        _descSet.add(0, std::make_shared<pi::param::TplLin>(0, 4, "Gain", "", 0, "%.2f"));
        _descSet.add(1, std::make_shared<pi::param::Simple>("Offset"));
    }
    // Gives the effect the concrete set, which the parameter state needs to size itself and to
    // convert natural values to normalised ones.
    pi::ParamDescSet& getDescSet() { return _descSet; }
    piapi::PluginInfo getInfo() const override { return _info; }
    void getNbrIo(int& nbrIn, int& nbrOut, int& nbrSig) const override
    {
        nbrIn = 1;
        nbrOut = 1;
        nbrSig = 0;
    }
    int getNbrParam(int categ) const override { return _descSet.getNbrParam(categ); }
    const piapi::ParamDescInterface& getParamInfo(int categ, int index) const override
    {
        return _descSet.getParamInfo(categ, index);
    }

private:
    pi::ParamDescSet _descSet;
    piapi::PluginInfo _info;
};

// dst = src * gain, the gain ramped over the block
class Gain final : public piapi::PluginInterface
{
public:
    // Members are built in the order of their declaration, so _params has to stay declared before
    // _dispatcher, which receives it here. In the body, resizeFromDesc() comes first because the
    // calls after it address parameters by index.
    explicit Gain(piapi::HostInterface& host) : _host(host), _dispatcher(_params)
    {
        _params.resizeFromDesc(_desc.getDescSet());
        _params.setValNat(_desc.getDescSet(), 0, 1.0);
        _params.setValNat(_desc.getDescSet(), 1, 0.0);
        _params.addObserver(0, _gainFlag);
        _params.setRampTime(0, 0.01);
    }

    int getState() const override { return _state; }
    // Returns the target and not the current point of the ramp, so a host reads back a change as
    // soon as the event is handled.
    double getParamVal(int /*categ*/, int index) const override
    {
        return _params.getValNrmTarget(index);
    }
    int reset(double sampleFreq, int /*maxBlockLen*/, int& latency) override
    {
        _params.setSampleFreq(sampleFreq);
        _params.clearBuffers();
        // Takes effect in the next process() call, where handleEvents() runs. That is how events
        // arriving with the first block after a reset can jump as well.
        _dispatcher.requestReset();
        latency = 0;
        _state = State_ACTIVE;
        return 0;
    }
    void process(piapi::ProcInfo& proc) override
    {
        // The order matters: events set new targets, the ramps then advance by this block's
        // length, and the values are read last. Advancing first would delay each change by a
        // block.
        _dispatcher.handleEvents(proc);
        _params.processRamps(proc.nbrSpl);
        // The gain pair is kept between blocks, so a block without notification reuses it. For
        // that to be right, one more notification has to follow the arrival of a ramp, making
        // start and end equal; otherwise each later block would replay the last slope.
        if (_gainFlag.isSet())
        {
            _gainFlag.clear();
            _gBeg = float(_params.getValNatBeg(0));
            _gEnd = float(_params.getValNat(0));
            ++recomputations;
        }
        // Surplus inputs are ignored. In the loop below, the last sample stops one step short of
        // _gEnd, at 63/64 of the way for 64 samples, and the next block of the ramp starts exactly
        // there, so no value is doubled at the seam.
        const int nbrChn = std::min(proc.nbrSrcChn, proc.nbrDstChn);
        for (int c = 0; c < nbrChn; ++c)
            for (int i = 0; i < proc.nbrSpl; ++i)
                proc.dst[c][i] = proc.src[c][i] * (_gBeg + (_gEnd - _gBeg) * i / proc.nbrSpl);
        for (int c = nbrChn; c < proc.nbrDstChn; ++c)
            std::copy(proc.dst[0], proc.dst[0] + proc.nbrSpl, proc.dst[c]);
    }

    // Public so that a test can see that a steady gain costs no further work.
    int recomputations = 0;

private:
    piapi::HostInterface& _host;
    int _state = State_CONSTRUCTED;
    GainDesc _desc;
    pi::ParamStateSet _params;
    pi::ParamEventDispatcher _dispatcher;
    fstb::util::NotificationFlag _gainFlag;
    float _gBeg = 1;
    float _gEnd = 1;
};

// Audio buffers and events for one process() call. Two channels exist on each side whatever counts
// are announced, so a test can look at a channel that the effect should leave alone. Inputs are 1
// and 2, which tells the channels apart, and outputs start at -9, which marks unwritten samples.
// The pointers refer to this object's own vectors, so use it in place and do not copy it.
struct Block
{
    explicit Block(int nbrSrc, int nbrDst, int n)
        : src(2, std::vector<float>(size_t(n), 1.f)), dst(2, std::vector<float>(size_t(n), -9.f))
    {
        srcPtr = {src[0].data(), src[1].data()};
        dstPtr = {dst[0].data(), dst[1].data()};
        // The new content has the same length, so the vector keeps its storage and the pointers
        // taken above remain valid.
        src[1].assign(size_t(n), 2.f);
        proc.src = srcPtr.data();
        proc.dst = dstPtr.data();
        proc.nbrSrcChn = nbrSrc;
        proc.nbrDstChn = nbrDst;
        proc.nbrSpl = n;
    }
    void setEvents(const std::vector<piapi::PluginEvent>& evts)
    {
        // Callers pass a temporary list, so the events are copied first and the pointers are taken
        // from the copy. An empty list gives a count of 0 and clears the events of the previous
        // block.
        events = evts;
        evtPtr.clear();
        for (const auto& e : events)
            evtPtr.push_back(&e);
        proc.events = evtPtr.data();
        proc.nbrEvents = int(evtPtr.size());
    }
    std::vector<std::vector<float>> src, dst;
    std::vector<const float*> srcPtr;
    std::vector<float*> dstPtr;
    std::vector<piapi::PluginEvent> events;
    std::vector<const piapi::PluginEvent*> evtPtr;
    piapi::ProcInfo proc;
};

} // namespace

TEST(PluginInterface, CallingOrderOfTheCommonPattern)
{
    PluginPoolHostMini host(-1);
    Gain fx(host);
    EXPECT_EQ(fx.getState(), 0);
    // A gain of 1 in the range 0..4 is 1 / 4 as a position.
    EXPECT_DOUBLE_EQ(fx.getParamVal(0, 0), 0.25); // the default, as a normalised value
    int latency = -1;
    EXPECT_EQ(fx.reset(44100, 64, latency), 0);
    EXPECT_EQ(latency, 0);
    EXPECT_EQ(fx.getState(), 1);

    Block b(2, 2, 64);
    fx.process(b.proc);
    EXPECT_EQ(b.dst[0][0], 1.f);
    EXPECT_EQ(b.dst[1][63], 2.f);

    // a change ramps; the target is visible at once
    b.setEvents({piapi::PluginEvent::makeParam(0, 0.5f)});
    fx.process(b.proc);
    EXPECT_DOUBLE_EQ(fx.getParamVal(0, 0), 0.5);
    EXPECT_EQ(b.dst[0][0], 1.f);
    // Position 0.5 means a gain of 2. Input 0 is constant at 1, so the output equals the gain, and
    // a value strictly between 1 and 2 proves that the block lies on the ramp.
    EXPECT_GT(b.dst[0][63], 1.f);
    EXPECT_LT(b.dst[0][63], 2.f);

    // no events: the ramp carries on and arrives
    b.setEvents({});
    // The ramp has to be over within these ten blocks of 64 samples. The flat value at sample 10
    // also shows that the gain pair has closed at 2.
    for (int k = 0; k < 10; ++k)
        fx.process(b.proc);
    EXPECT_FLOAT_EQ(b.dst[0][10], 2.f);
    const int settled = fx.recomputations;
    fx.process(b.proc);
    EXPECT_EQ(fx.recomputations, settled); // nothing recomputed once steady
}

TEST(PluginInterface, ChannelCounts)
{
    PluginPoolHostMini host;
    Gain fx(host);
    int latency = 0;
    fx.reset(48000, 16, latency);

    Block mono(1, 2, 16); // channel 0 processed and copied to channel 1
    fx.process(mono.proc);
    EXPECT_EQ(mono.dst[0][5], 1.f);
    EXPECT_EQ(mono.dst[1][5], 1.f);

    Block narrow(2, 1, 16); // only channel 0 produced
    fx.process(narrow.proc);
    EXPECT_EQ(narrow.dst[0][5], 1.f);
    EXPECT_EQ(narrow.dst[1][5], -9.f);
}

TEST(PluginInterface, ResetJumpsARunningRamp)
{
    PluginPoolHostMini host;
    Gain fx(host);
    int latency = 0;
    fx.reset(44100, 64, latency);
    Block b(2, 2, 64);
    b.setEvents({piapi::PluginEvent::makeParam(0, 1.f)});
    fx.process(b.proc); // the first block after a reset jumps as well
    // Position 1 is a gain of 4 and the input is 1. Reaching 4 on the very first sample leaves no
    // room for a ramp from the default gain.
    EXPECT_EQ(b.dst[0][0], 4.f);
    b.setEvents({piapi::PluginEvent::makeParam(0, 0.f)});
    fx.process(b.proc);
    EXPECT_GT(b.dst[0][63], 0.f);

    // Reset drops the running ramp but keeps its target: no event follows, yet the next block is
    // at 0 from its first sample to its last.
    fx.reset(44100, 64, latency);
    b.setEvents({});
    fx.process(b.proc);
    EXPECT_EQ(b.dst[0][0], 0.f); // starts at the target
    EXPECT_EQ(b.dst[0][63], 0.f);
}
