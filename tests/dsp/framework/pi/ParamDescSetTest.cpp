/*
 * Checks that a description set stores entries by index in category 0, counts the slots still
 * empty and shares ownership of what it holds. FakeDesc instances stand in for real descriptions
 * and are told apart by their maximum. Weak and shared pointers show when the set is the last
 * owner. Two small tests follow for the plug-in index kept by the mini host and for the fields
 * filled in by the event factory functions.
 */
#include "dsp/framework/pi/ParamDescSet.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/piapi/PluginDescInterface.h"
#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/PluginInterface.h"

#include <gtest/gtest.h>

using namespace mfx;

namespace
{

// A linear 0 to max description; the conversions divide and multiply by max, so it must not be
// zero.
class FakeDesc final : public piapi::ParamDescInterface
{
public:
    explicit FakeDesc(double max) : _max(max) {}
    std::string getName(int) const override { return "fake"; }
    std::string getUnit(int) const override { return ""; }
    int getRangeType() const override { return 0; }
    int getCategory() const override { return 0; }
    int getFlags() const override { return 0; }
    double getNatMin() const override { return 0; }
    double getNatMax() const override { return _max; }
    std::string convNatToStr(double, int) const override { return ""; }
    bool convStrToNat(double&, const std::string&) const override { return false; }
    double convNrmToNat(double nrm) const override { return nrm * _max; }
    double convNatToNrm(double nat) const override { return nat / _max; }

private:
    double _max;
};

} // namespace

TEST(ParamDescSet, StoresIntoCategoryZeroAndCountsRemaining)
{
    pi::ParamDescSet set(3);
    EXPECT_EQ(set.getNbrParam(0), 3);
    EXPECT_EQ(set.getNbrParam(1), 0);
    EXPECT_EQ(set.getNbrRemaining(), 3);

    auto d = std::make_shared<FakeDesc>(2.0);
    std::weak_ptr<FakeDesc> watch = d;
    set.add(2, d);
    // Dropping the local pointer leaves the set as the only possible owner, which the weak pointer
    // checks at the end.
    d.reset();
    set.add(0, std::make_shared<FakeDesc>(4.0));
    // Slots 0 and 2 are filled, so 3 - 2 = 1 remains.
    EXPECT_EQ(set.getNbrRemaining(), 1);
    set.add(0, std::make_shared<FakeDesc>(5.0)); // replacing does not count again
    EXPECT_EQ(set.getNbrRemaining(), 1);
    EXPECT_EQ(set.getParamInfo(0, 2).getNatMax(), 2.0);
    EXPECT_EQ(set.getParamInfo(0, 0).getNatMax(), 5.0);
    EXPECT_FALSE(watch.expired()); // the set owns it
}

TEST(ParamDescSet, ReleasesDescriptionsNobodyElseHolds)
{
    std::weak_ptr<FakeDesc> alone;
    std::shared_ptr<FakeDesc> kept = std::make_shared<FakeDesc>(1.0);
    {
        pi::ParamDescSet set(2);
        auto d = std::make_shared<FakeDesc>(1.0);
        alone = d;
        // The move leaves no strong reference in the test, so this description must die with the
        // set, while the one in slot 1 falls back to a count of 1.
        set.add(0, std::move(d));
        set.add(1, kept);
    }
    EXPECT_TRUE(alone.expired());
    EXPECT_EQ(kept.use_count(), 1);
}

TEST(PluginPoolHostMini, HoldsItsIndex)
{
    PluginPoolHostMini host;
    EXPECT_EQ(host.getPluginIndex(), -1);
    piapi::HostInterface& asHost = host;
    // The setter is reached by a downcast from the general host interface, valid because the
    // object really is a PluginPoolHostMini.
    static_cast<PluginPoolHostInterface&>(asHost).setPluginIndex(7);
    EXPECT_EQ(host.getPluginIndex(), 7);
}

TEST(PluginEvent, ResetFlagsShareTheParameterFields)
{
    const auto p = piapi::PluginEvent::makeParam(5, 0.25f);
    EXPECT_EQ(p.type, piapi::PluginEvent::typeParam);
    EXPECT_EQ(p.timestamp, 0);
    EXPECT_EQ(p.param.categ, 0);
    EXPECT_EQ(p.param.index, 5);
    EXPECT_EQ(p.param.value, 0.25f);

    const auto r = piapi::PluginEvent::makeReset(true, false);
    EXPECT_EQ(r.type, piapi::PluginEvent::typeReset);
    EXPECT_TRUE(r.reset.resetParams);
    EXPECT_FALSE(r.reset.clearBuffers);
}
