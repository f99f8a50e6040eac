/*
 * Drives parameter states the way an effect does: events set targets, a ramp pass moves the values
 * block by block, and changes reach observers and a change tree. The fixture connects a
 * description set, a state set and an event dispatcher, and runBlock performs one processing block
 * in the required order, events first and ramps second. Further tests use single states, the
 * change tree and the observer classes on their own. Ramp figures rest on 44100 Hz, where 0.01 s
 * is 441 samples.
 */
#include "dsp/framework/fstb/Err.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/pi/ParamChangeTree.h"
#include "dsp/framework/pi/ParamDescSet.h"
#include "dsp/framework/pi/ParamEventDispatcher.h"
#include "dsp/framework/pi/ParamStateSet.h"
#include "dsp/framework/pi/param/TplEnum.h"
#include "dsp/framework/pi/param/TplLin.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/ProcInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace mfx;
using namespace mfx::pi;

namespace
{

class Counter final : public fstb::util::ObserverInterface
{
public:
    void update(fstb::util::ObservableInterface&) override { ++count; }
    int count = 0;
};

// A parameter set as an effect builds it: param 0 from 0 to 10, param 1 a three-label list,
// then more 0 .. 1 parameters.
class Fixture : public ::testing::Test
{
protected:
    // More than 32 parameters, so the change tree needs a second word and a summary level.
    static constexpr int nbrParam = 40;

    // The dispatcher works on the state set given here, so _set must stay declared before it. All
    // descriptions are added before resizeFromDesc, which takes the parameter count and the
    // description pointers from them.
    Fixture() : _descSet(nbrParam), _dispatcher(_set)
    {
        _descSet.add(0, std::make_shared<param::TplLin>(0, 10, "Zero", ""));
        _descSet.add(1, std::make_shared<param::TplEnum>("A\nB\nC", "One"));
        for (int k = 2; k < nbrParam; ++k)
            _descSet.add(k, std::make_shared<param::TplLin>(0, 1, "P", ""));
        _set.resizeFromDesc(_descSet);
        // Even parameters report to counter 0 and odd ones to counter 1, so a test reading a count
        // must not change another parameter of the same parity.
        for (int k = 0; k < nbrParam; ++k)
            _set.addObserver(k, _counter[k % 2]);
    }

    // Runs one block. The events are taken by value because the block record holds pointers to
    // them, and they must stay alive until handleEvents returns.
    void runBlock(std::vector<piapi::PluginEvent> evts, int nbrSpl = 64)
    {
        std::vector<const piapi::PluginEvent*> ptrs;
        for (const auto& e : evts)
            ptrs.push_back(&e);
        piapi::ProcInfo proc;
        proc.nbrSpl = nbrSpl;
        proc.events = ptrs.data();
        proc.nbrEvents = int(ptrs.size());
        _dispatcher.handleEvents(proc);
        _set.processRamps(nbrSpl);
    }

    ParamDescSet _descSet;
    ParamStateSet _set;
    ParamEventDispatcher _dispatcher;
    Counter _counter[2];
};

} // namespace

TEST_F(Fixture, SizedFromTheDescriptor)
{
    EXPECT_EQ(_set.getCateg(), 0);
    EXPECT_EQ(_set.getNbrParam(), nbrParam);
    // The state points at the description inside the set rather than at a copy, so the description
    // set has to outlive the states.
    EXPECT_EQ(_set.state(3).getDesc(), &_descSet.getParamInfo(0, 3));
    EXPECT_EQ(_set.getChangeTree().getNbrBits(), nbrParam);
    EXPECT_EQ(_set.getChangeTree().findNext(0), fstb::Err_NOT_FOUND);
    EXPECT_EQ(_set.state(0).getSampleFreq(), 44100);
}

TEST_F(Fixture, NaturalValuesGoThroughTheDescription)
{
    // 2.5 on a 0 to 10 range is 0.25 normalised; index 2 of three labels is 2 / 2 = 1.0.
    _set.setValNat(_descSet, 0, 2.5);
    _set.setValNat(_descSet, 1, 2);
    EXPECT_DOUBLE_EQ(_set.getValNrmTarget(0), 0.25);
    EXPECT_DOUBLE_EQ(_set.getValNrmTarget(1), 1.0);
    runBlock({});
    EXPECT_DOUBLE_EQ(_set.getValNat(0), 2.5);
    EXPECT_DOUBLE_EQ(_set.getValNatBeg(0), 2.5);
    EXPECT_DOUBLE_EQ(_set.getValNatTarget(0), 2.5);
    EXPECT_EQ(_set.getValIntTarget(1), 2);
}

TEST_F(Fixture, JumpWithoutRamp)
{
    runBlock({piapi::PluginEvent::makeParam(4, 0.7f)});
    EXPECT_FLOAT_EQ(float(_set.getValNrm(4)), 0.7f);
    EXPECT_FLOAT_EQ(float(_set.state(4).getValBeg()), 0.7f);
    EXPECT_FALSE(_set.getChangeTree().getBit(4)); // cleared in this block's ramp pass
    EXPECT_EQ(_counter[0].count, 2);              // when applied, and once more in processRamps
}

// At 64 samples a block, six blocks cover 384 of the 441 samples and the seventh covers the last
// 57, ending exactly on the target.
TEST_F(Fixture, FullRampTakesSevenBlocks)
{
    _set.setRampTime(2, 0.01); // 441 samples for a full jump at 44100 Hz
    runBlock({piapi::PluginEvent::makeParam(2, 1.f)});
    int blocks = 1;
    double prevEnd = 0;
    EXPECT_NEAR(_set.state(2).getValBeg(), 0, 1e-15);
    while (_set.state(2).isRamping())
    {
        const auto& st = _set.state(2);
        // Each block has to start where the previous one ended, otherwise the value would step at
        // block borders.
        EXPECT_DOUBLE_EQ(st.getValBeg(), prevEnd);
        EXPECT_NEAR(st.getValEnd() - st.getValBeg(), 64.0 / 441, 1e-12);
        prevEnd = st.getValEnd();
        runBlock({});
        ++blocks;
    }
    EXPECT_EQ(blocks, 7);
    EXPECT_DOUBLE_EQ(_set.state(2).getValBeg(), 384.0 / 441);
    EXPECT_EQ(_set.getValNrm(2), 1.0);
    // The bit is still set although the ramp has ended: this block began at 384 / 441 and ended at
    // 1, so one more pass is needed before both ends agree.
    EXPECT_TRUE(_set.getChangeTree().getBit(2));
    const int before = _counter[0].count;
    runBlock({}); // valBeg catches up
    EXPECT_EQ(_set.state(2).getValBeg(), 1.0);
    EXPECT_FALSE(_set.getChangeTree().getBit(2));
    EXPECT_EQ(_counter[0].count, before + 1);
    runBlock({});
    EXPECT_EQ(_counter[0].count, before + 1); // steady: no more notifications
}

TEST_F(Fixture, RampDirectionRules)
{
    _set.setRampTime(2, 0.01);
    _set.setRampTime(3, 0.01);
    runBlock({piapi::PluginEvent::makeParam(2, 1.f), piapi::PluginEvent::makeParam(3, 1.f)});
    const double step = _set.state(2).getStep();
    EXPECT_DOUBLE_EQ(step, 1.0 / 441);

    // same direction, shorter way: keeps the step
    runBlock({piapi::PluginEvent::makeParam(2, 0.9f)});
    // After 64 samples the value is about 0.145. A new step towards 0.9 would be about 0.755 /
    // 441, smaller than the running 1 / 441, so the faster step stays.
    EXPECT_DOUBLE_EQ(_set.state(2).getStep(), step);
    // the other way: turns at once with the new step
    const double pos = _set.state(3).getValEnd();
    runBlock({piapi::PluginEvent::makeParam(3, 0.2f)}, 1);
    // Parameter 3 has run for 128 samples and stands near 0.290, above the new target. The
    // expected value uses 0.2f because the event carries a float, and a double 0.2 would miss the
    // tight comparison.
    EXPECT_DOUBLE_EQ(_set.state(3).getStep(), (0.2f - pos) / 441);
    EXPECT_LT(_set.state(3).getValEnd(), pos);

    // same direction but further: the step grows
    ParamState st;
    // No ramp pass runs between the two targets, so both steps are measured from 0: 0.1 / 441,
    // then 1 / 441.
    st.setRampTime(0.01);
    st.setRampTarget(0.1);
    const double small = st.getStep();
    st.setRampTarget(1.0);
    EXPECT_GT(st.getStep(), small);
}

TEST_F(Fixture, SampleRateRescalesARunningRamp)
{
    ParamState st;
    st.setRampTime(0.01);
    st.setRampTarget(1);
    const double step = st.getStep();
    // Doubling the rate turns the same 0.01 s into 882 samples, so the step of a ramp already
    // under way is halved.
    st.setSampleFreq(88200);
    EXPECT_DOUBLE_EQ(st.getStep(), step / 2);
    // 441 samples at 1 / 882 each bring the value to 0.5, the distance the next step has to cover.
    st.processRamp(441);
    st.setRampTarget(0); // the other way: the new rate's step
    EXPECT_DOUBLE_EQ(st.getStep(), -0.5 / 882);
}

TEST_F(Fixture, ResetStartsFromTheTargets)
{
    _set.setRampTime(5, 0.01);
    runBlock({piapi::PluginEvent::makeParam(5, 1.f)});
    ASSERT_TRUE(_set.state(5).isRamping());

    // what an effect's reset does
    _set.setSampleFreq(48000);
    _set.clearBuffers();
    // The request is kept until the next block's event handling and stays readable through that
    // block; the following block drops it.
    _dispatcher.requestReset();
    // clearBuffers has already moved the value from 64 / 441 to its target, before any further
    // block runs.
    EXPECT_EQ(_set.state(5).getValEnd(), 1.0);

    runBlock({piapi::PluginEvent::makeParam(6, 0.5f)});
    EXPECT_TRUE(_dispatcher.isResetParamsRequested());
    EXPECT_FALSE(_dispatcher.isClearBuffersRequested());
    EXPECT_EQ(_set.state(5).getValBeg(), 1.0);
    EXPECT_EQ(_set.state(6).getValBeg(), 0.5);
    EXPECT_FALSE(_set.state(5).isRamping());
    runBlock({});
    EXPECT_FALSE(_dispatcher.isResetParamsRequested()); // one block only
}

TEST_F(Fixture, ResetEventsAndOddEvents)
{
    _set.setRampTime(7, 0.01);
    runBlock({piapi::PluginEvent::makeReset(false, true), piapi::PluginEvent::makeParam(7, 1.f)});
    EXPECT_TRUE(_dispatcher.isClearBuffersRequested());
    EXPECT_FALSE(_dispatcher.isResetParamsRequested());
    EXPECT_TRUE(_set.state(7).isRamping());
    EXPECT_EQ(_set.getValNrmTarget(7), 1.0); // the target right away, while ramping

    piapi::PluginEvent other = piapi::PluginEvent::makeParam(8, 1.f);
    // Index and value are valid, so the type alone keeps this event from changing parameter 8.
    other.type = 3;
    // Indexes 9999 and -1 lie outside the 40 parameters and must be ignored without stopping the
    // events behind them. The reset also reaches parameter 7, which has no event in this block but
    // is still ramping from the one before.
    runBlock({other, piapi::PluginEvent::makeParam(9999, 1.f),
              piapi::PluginEvent::makeParam(-1, 1.f), piapi::PluginEvent::makeReset(true, false),
              piapi::PluginEvent::makeParam(9, 0.3f), piapi::PluginEvent::makeParam(9, 0.6f)});
    EXPECT_FALSE(_dispatcher.isClearBuffersRequested());
    EXPECT_EQ(_set.getValNrm(8), 0.0);
    EXPECT_FLOAT_EQ(float(_set.getValNrm(9)), 0.6f); // the later event holds
    EXPECT_FALSE(_set.state(7).isRamping());         // reset: jumped to its target
    EXPECT_EQ(_set.getValNrm(7), 1.0);
}

TEST(ParamChangeTree, LevelsAndSummaryBits)
{
    // A word holds 32 bits and each level summarises the words below it, so levels are added past
    // 32, 32 * 32 = 1024 and 32 * 1024 = 32768 entries. An empty tree still has one level.
    struct Case
    {
        int n;
        int levels;
    } const cases[] = {{0, 1},  {1, 1},    {2, 1},    {32, 1},    {33, 2},
                       {46, 2}, {1024, 2}, {1025, 3}, {32768, 3}, {32769, 4}};
    for (const auto& c : cases)
    {
        ParamChangeTree t;
        t.init(c.n);
        EXPECT_EQ(t.getNbrLevels(), c.levels) << c.n;
        EXPECT_EQ(t.findNext(0), fstb::Err_NOT_FOUND);
    }

    ParamChangeTree t;
    t.init(46);
    t.setBit(40);
    // Entry 40 is bit 8 of word 1 on the lowest level, so summary bit 1 is set, which reads as 2.
    // Clearing the last entry of that word must clear the summary bit too, or searches would
    // descend into an empty word.
    EXPECT_EQ(t.getWord(1, 0), 2u);
    EXPECT_EQ(t.findNext(0, 46), 40);
    t.clearBit(40);
    EXPECT_EQ(t.getWord(1, 0), 0u);
    EXPECT_EQ(t.findNext(0, 46), fstb::Err_NOT_FOUND);

    t.setAll();
    // 46 entries leave 46 - 32 = 14 in the second word. Bits above them must stay 0, or a search
    // could return an index past the end.
    EXPECT_EQ(t.getWord(0, 1), (1u << 14) - 1); // only the used bits
    EXPECT_EQ(t.getWord(1, 0), 3u);
    t.clearAll();
    EXPECT_EQ(t.findNext(0), fstb::Err_NOT_FOUND);
}

// Compares the tree with a plain linear scan over random edits. The fixed seed repeats the same
// sequence of edits, and the sizes sit around the word and level borders.
TEST(ParamChangeTree, FindNextMatchesAPlainBitSet)
{
    std::mt19937 rng(1234);
    for (const int n : {1, 5, 31, 32, 33, 64, 100, 1024, 1025, 3000, 40000})
    {
        ParamChangeTree t;
        t.init(n);
        std::vector<bool> ref(size_t(n), false);
        std::uniform_int_distribution<int> pick(0, n - 1);
        for (int round = 0; round < 300; ++round)
        {
            const int i = pick(rng);
            // Entries are set about twice as often as they are cleared, so larger trees pass from
            // sparse to fuller states.
            if (rng() % 3 == 0)
            {
                t.clearBit(i);
                ref[size_t(i)] = false;
            }
            else
            {
                t.setBit(i);
                ref[size_t(i)] = true;
            }
            if (round % 10 != 0)
                continue;
            for (int q = 0; q < 20; ++q)
            {
                const int from = pick(rng);
                // The end is exclusive and -1 means up to the last entry. The random length may be
                // 0, which makes an empty range that must find nothing.
                const int to = (q == 0) ? -1 : std::min(n, from + int(rng() % 2000));
                int expected = fstb::Err_NOT_FOUND;
                const int end = (to < 0) ? n : to;
                for (int b = from; b < end; ++b)
                    if (ref[size_t(b)])
                    {
                        expected = b;
                        break;
                    }
                ASSERT_EQ(t.findNext(from, to), expected) << n << " " << from << " " << to;
            }
        }
    }
}

TEST(Observers, MultiKeepsOrderAndUniqueness)
{
    // All loggers append to one shared list, so it shows the order of the calls as well as their
    // number.
    struct Logger final : fstb::util::ObserverInterface
    {
        Logger(std::vector<int>& l, int i) : log(l), id(i) {}
        void update(fstb::util::ObservableInterface&) override { log.push_back(id); }
        std::vector<int>& log;
        int id;
    };
    std::vector<int> log;
    Logger a(log, 1), b(log, 2), c(log, 3);
    fstb::util::ObservableMultiMixin obs;
    obs.addObserver(a);
    obs.addObserver(b);
    // Adding the same observer again neither creates a second entry nor moves it, so a is still
    // called once and first.
    obs.addObserver(a);
    obs.addObserver(c);
    EXPECT_EQ(obs.getNbrObservers(), 3);
    obs.notifyObservers();
    obs.removeObserver(b);
    obs.notifyObservers();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1, 3}));

    fstb::util::ObservableSingleMixin single;
    log.clear();
    single.addObserver(a);
    single.addObserver(b); // replaces
    single.notifyObservers();
    // Removing an observer that is not stored must leave b in place. Hence b is logged twice, and
    // nothing follows once b itself is removed.
    single.removeObserver(a); // not the stored one
    single.notifyObservers();
    single.removeObserver(b);
    single.notifyObservers();
    EXPECT_EQ(log, (std::vector<int>{2, 2}));
}

// p0 reports to group, which passes the change on to master, while p1 reports only to other.
// Changes travel upwards only: setting master later leaves group untouched.
TEST(Observers, ChangeClimbsTheFlagTree)
{
    ParamState p0, p1;
    fstb::util::NotificationFlagCascadeSingle group;
    fstb::util::NotificationFlag master, other;
    p0.useNotifier().addObserver(group);
    p1.useNotifier().addObserver(other);
    group.addObserver(master);

    p0.setRampTarget(0.5);
    EXPECT_FALSE(group.isSet()); // setting a target alone notifies nothing
    p0.jumpToTarget();
    EXPECT_TRUE(group.isSet());
    EXPECT_TRUE(master.isSet());
    EXPECT_FALSE(other.isSet());
    // Both flags are cleared by hand, so the checks below see just the effect of setting master.
    group.clear();
    master.clear();
    EXPECT_FALSE(group.isSet());
    master.set();
    EXPECT_FALSE(group.isSet());
    EXPECT_TRUE(master.isSet());
}
