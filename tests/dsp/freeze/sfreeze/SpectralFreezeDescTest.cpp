/*
 * Pins down the descriptor of the spectral freeze: its identity, its pin and parameter counts, and
 * the range, curve and text form of parameters 11 to 13. The remaining rows come from the shared
 * test header, so only this effect's own parameters are spelled out here.
 */
#include "dsp/freeze/sfreeze/SpectralFreezeDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"
#include "tests/dsp/freeze/FreezeDescTestCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using mfx::pi::sfreeze::SpectralFreezeDesc;
using namespace freeze_desc_test;
using mfx::piapi::ParamDescInterface;
using mfx::piapi::PluginDescInterface;

TEST(SpectralFreezeDesc, IdentityAndCounts)
{
    const SpectralFreezeDesc desc;
    const auto info = desc.getInfo();
    EXPECT_EQ(info.id, "specfreeze");
    EXPECT_EQ(info.name, "Spectral freeze\nSpec freeze\nSpeFrz");
    EXPECT_EQ(info.tags, (std::vector<std::string>{"spectral"}));
    EXPECT_EQ(info.chnPref, 0);
    auto copy = desc.getInfo();
    copy.tags.push_back("changed");
    EXPECT_EQ(desc.getInfo().tags.size(), 1u); // a deep copy each time

    // None of the expected counts is -1, so an output that getNbrIo leaves unwritten fails the
    // checks.
    int in = -1, out = -1, sig = -1;
    desc.getNbrIo(in, out, sig);
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(sig, 0);
    EXPECT_EQ(desc.getNbrParam(0), 14);
    EXPECT_EQ(desc.getNbrParam(1), 0);
    EXPECT_EQ(mfx::piapi::descGetNbrParam(desc), 14);
    EXPECT_EQ(desc.getDescSet().getNbrRemaining(), 0);
    EXPECT_EQ(&mfx::piapi::descGetParamInfo(desc, 13), &desc.getParamInfo(0, 13));
}

TEST(SpectralFreezeDesc, Parameters)
{
    const SpectralFreezeDesc desc;
    checkRows(desc, commonRows, std::size(commonRows));
    const Row own[] = {
        {11, "Phasing speed", "Hz", 0, 0, 20},
        {12, "Crystalise amount", "%", 0, 0, 1},
        {13, "Crystalise radius", "bins", 1, 1, 16},
    };
    checkRows(desc, own, std::size(own));
    checkCommonValues(desc);

    const ParamDescInterface& ph = desc.getParamInfo(0, 11);
    // The curve has linear ends and a logarithmic middle. From 0.1 to 0.5 a step of 0.2 multiplies
    // the speed by 10, from 0.5 to 0.9 by the square root of 10; 0.95 lies halfway between 10 and
    // 20 Hz, at 15. The lower linear part lets the speed reach exactly 0.
    const double pts[][2] = {{0, 0},     {0.05, 0.005}, {0.1, 0.01},
                             {0.3, 0.1}, {0.5, 1},      {0.7, std::sqrt(10.0)},
                             {0.9, 10},  {0.95, 15},    {1, 20}};
    for (const auto& pt : pts)
    {
        EXPECT_NEAR(ph.convNrmToNat(pt[0]), pt[1], 1e-12) << pt[0];
        EXPECT_NEAR(ph.convNatToNrm(pt[1]), pt[0], 1e-12) << pt[1];
    }
    EXPECT_EQ(ph.convNatToStr(1, 0), " 1.000");
    EXPECT_EQ(ph.getName(5), "Phase");

    EXPECT_EQ(desc.getParamInfo(0, 12).convNatToStr(0.5, 0), " 50.0");
    // A stored short variant: the long name cut to six characters would read "Crysta".
    EXPECT_EQ(desc.getParamInfo(0, 12).getName(6), "Cryst");
    const ParamDescInterface& radius = desc.getParamInfo(0, 13);
    EXPECT_EQ(radius.convNrmToNat(1), 16);
    EXPECT_EQ(radius.convNrmToNat(0), 1);
    EXPECT_EQ(radius.convNatToStr(7.4, 0), "7");
    EXPECT_EQ(radius.getName(3), "Cry"); // one variant only: cut
}

TEST(SpectralFreezeDesc, Table)
{
    // The texts of the phasing speed agree with the curve points at 0, 0.5 and 1 in the Parameters
    // test, so a change of the curve has to be made in both.
    const std::vector<desc_table::Row> rows = withCommonTableRows({
        {11, "Phasing speed", "Pha", "Hz", 0, 20, 0, 0, {" 0.000", " 1.000", "20.000"}},
        {12, "Crystalise amount", "Cr", "%", 0, 1, 0, 0, {"  0.0", " 50.0", "100.0"}},
        {13, "Crystalise radius", "Crystalise radius", "bins", 1, 16, 0, 0, {"1", "9", "16"}},
    });
    desc_table::checkDescriptor<SpectralFreezeDesc>(
        {"specfreeze", "Spectral freeze\nSpec freeze\nSpeFrz", {"spectral"}, 0, 1}, rows);
}
