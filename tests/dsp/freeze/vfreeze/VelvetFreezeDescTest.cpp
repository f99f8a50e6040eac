/*
 * Pins the public description of the velvet freeze effect: identity, channel counts, parameter
 * ranges and value text. The first test queries the descriptor directly and walks both of its own
 * parameters through their value curves in each direction. The second hands the whole parameter
 * table, shared rows included, to the common descriptor checker.
 */
#include "dsp/freeze/vfreeze/VelvetFreezeDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"
#include "tests/dsp/freeze/FreezeDescTestCommon.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using mfx::pi::vfreeze::VelvetFreezeDesc;
using namespace freeze_desc_test;

TEST(VelvetFreezeDesc, IdentityAndParameters)
{
    const VelvetFreezeDesc desc;
    const auto info = desc.getInfo();
    EXPECT_EQ(info.id, "velvetfreeze");
    EXPECT_EQ(info.name, "Velvet freeze\nVelv freeze\nVelFrz");
    EXPECT_EQ(info.tags, (std::vector<std::string>{"spectral"}));
    EXPECT_EQ(info.chnPref, 0);
    int in = -1, out = -1, sig = -1;
    desc.getNbrIo(in, out, sig);
    // Packs three counts into one number: 1 input, 1 output and 0 for the third give 110.
    EXPECT_EQ(in * 100 + out * 10 + sig, 110);
    EXPECT_EQ(desc.getNbrParam(0), 13);
    EXPECT_EQ(desc.getNbrParam(1), 0);
    EXPECT_EQ(desc.getDescSet().getNbrRemaining(), 0);

    checkRows(desc, commonRows, std::size(commonRows));
    const Row own[] = {
        {11, "Grain size", "ms", 0, 0.03125, 0.5},
        {12, "Density", "", 0, 4, 64},
    };
    checkRows(desc, own, std::size(own));
    checkCommonValues(desc);

    const ParamDescInterface& grain = desc.getParamInfo(0, 11);
    const ParamDescInterface& dens = desc.getParamInfo(0, 12);
    const double x[] = {0, 0.25, 0.5, 0.75, 1};
    const double g[] = {0.03125, 0.0625, 0.125, 0.25, 0.5};
    const double d[] = {4, 8, 16, 32, 64};
    // Each quarter of the normalised range doubles the value, so 0.5 gives 0.125 s and a density
    // of 16.
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_NEAR(grain.convNrmToNat(x[k]), g[k], 1e-12);
        EXPECT_NEAR(dens.convNrmToNat(x[k]), d[k], 1e-12);
        EXPECT_NEAR(grain.convNatToNrm(g[k]), x[k], 1e-12);
        EXPECT_NEAR(dens.convNatToNrm(d[k]), x[k], 1e-12);
    }
    // Natural values are seconds but text is in milliseconds, so 0.125 reads "125".
    EXPECT_EQ(grain.convNatToStr(grain.convNrmToNat(0.5), 0), "125");
    EXPECT_EQ(dens.convNatToStr(32, 0), "32.0");
    // Halfway from 4 to 8 is 6; a purely exponential curve would give about 5.66.
    EXPECT_NEAR(dens.convNrmToNat(0.125), 6, 1e-12); // linear between the points
    double v = 0;
    EXPECT_TRUE(grain.convStrToNat(v, "250 ms"));
    EXPECT_NEAR(v, 0.25, 1e-12);
}

TEST(VelvetFreezeDesc, Table)
{
    const std::vector<desc_table::Row> rows = withCommonTableRows({
        {11, "Grain size", "GSz", "ms", 0.03125, 0.5, 0, 0, {" 31", "125", "500"}},
        {12, "Density", "Dns", "", 4, 64, 0, 0, {" 4.0", "16.0", "64.0"}},
    });
    desc_table::checkDescriptor<VelvetFreezeDesc>(
        {"velvetfreeze", "Velvet freeze\nVelv freeze\nVelFrz", {"spectral"}, 0, 1}, rows);
}
