/*
 * Holds the expected values of the parameters common to both freeze descriptors and compares a
 * descriptor with them. The values come in two forms: commonRows feeds checkRows, which looks at
 * names, units and ranges, while withCommonTableRows puts the common part ahead of a descriptor's
 * own rows for the desc_table checks. checkCommonValues covers what neither list holds, namely the
 * conversions between normalised, natural and text values. An edit to a common parameter has to be
 * made in both lists, and in checkCommonValues where it touches a conversion.
 */
#pragma once

// Checks shared by the tests of the two freeze descriptors, whose parameters 0 .. 10 are the same.

#include "dsp/framework/piapi/PluginDescInterface.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace freeze_desc_test
{

using mfx::piapi::ParamDescInterface;
using mfx::piapi::PluginDescInterface;

struct Row
{
    int index;
    const char* longName;
    const char* unit;
    int rangeType;
    double natMin;
    double natMax;
};

// Indexes 0 .. 10, the same in both freeze descriptors
inline const Row commonRows[] = {
    {0, "Slot 0 freeze", "", 1, 0, 1}, {1, "Slot 0 gain", "dB", 0, 0, 2},
    {2, "Slot 1 freeze", "", 1, 0, 1}, {3, "Slot 1 gain", "dB", 0, 0, 2},
    {4, "Slot 2 freeze", "", 1, 0, 1}, {5, "Slot 2 gain", "dB", 0, 0, 2},
    {6, "Slot 3 freeze", "", 1, 0, 1}, {7, "Slot 3 gain", "dB", 0, 0, 2},
    {8, "Crossfade", "", 0, 0, 4},     {9, "Crossfade gain", "dB", 0, 0, 2},
    {10, "Dry mode", "", 1, 0, 2},
};

// The table rows of indexes 0 .. 10 followed by a descriptor's own rows.
inline std::vector<desc_table::Row> withCommonTableRows(std::vector<desc_table::Row> own)
{
    // The three texts of a row fit normalised 0, 0.5 and 1. For a gain, 0.5 gives 2 * sqrt(2)^-5 =
    // 0.354, which is -9.0 dB; for the crossfade it gives 2, shown as 200.0. The escaped bytes are
    // the UTF-8 infinity sign.
    std::vector<desc_table::Row> rows = {
        {0, "Slot 0 freeze", "S0F", "", 0, 1, 0, 0, {"Off", "On", "On"}},
        {1, "Slot 0 gain", "S0G", "dB", 0, 2, 0, 0, {"-\xE2\x88\x9E", " -9.0", " +6.0"}},
        {2, "Slot 1 freeze", "S1F", "", 0, 1, 0, 0, {"Off", "On", "On"}},
        {3, "Slot 1 gain", "S1G", "dB", 0, 2, 0, 0, {"-\xE2\x88\x9E", " -9.0", " +6.0"}},
        {4, "Slot 2 freeze", "S2F", "", 0, 1, 0, 0, {"Off", "On", "On"}},
        {5, "Slot 2 gain", "S2G", "dB", 0, 2, 0, 0, {"-\xE2\x88\x9E", " -9.0", " +6.0"}},
        {6, "Slot 3 freeze", "S3F", "", 0, 1, 0, 0, {"Off", "On", "On"}},
        {7, "Slot 3 gain", "S3G", "dB", 0, 2, 0, 0, {"-\xE2\x88\x9E", " -9.0", " +6.0"}},
        {8, "Crossfade", "XFd", "", 0, 4, 0, 0, {"  0.0", "200.0", "400.0"}},
        {9, "Crossfade gain", "XfG", "dB", 0, 2, 0, 0, {"-\xE2\x88\x9E", " -9.0", " +6.0"}},
        {10, "Dry mode", "DrM", "", 0, 2, 0, 0, {"Mix", "Cut", "Mute"}},
    };
    // The common rows come first, so a descriptor's own rows should start at index 11 to keep the
    // list in order.
    rows.insert(rows.end(), own.begin(), own.end());
    return rows;
}

// Names and units are asked for with a width of 100, which leaves room for the longest variant.
// Each message carries the parameter index, as one call covers many rows.
inline void checkRows(const PluginDescInterface& desc, const Row* rows, size_t nbr)
{
    for (size_t k = 0; k < nbr; ++k)
    {
        const Row& r = rows[k];
        const ParamDescInterface& p = desc.getParamInfo(0, r.index);
        EXPECT_EQ(p.getName(100), r.longName) << r.index;
        EXPECT_EQ(p.getUnit(100), r.unit) << r.index;
        EXPECT_EQ(p.getRangeType(), r.rangeType) << r.index;
        EXPECT_EQ(p.getNatMin(), r.natMin) << r.index;
        EXPECT_EQ(p.getNatMax(), r.natMax) << r.index;
        EXPECT_EQ(p.getCategory(), 0) << r.index;
        EXPECT_EQ(p.getFlags(), 0) << r.index;
    }
}

inline void checkCommonValues(const PluginDescInterface& desc)
{
    for (const int gainIdx : {1, 3, 5, 7, 9})
    {
        const ParamDescInterface& g = desc.getParamInfo(0, gainIdx);
        // The gain curve is 2 * sqrt(2)^(10 * (x - 1)): 0.8 gives 2 * sqrt(2)^-2 = 1, or 0 dB.
        EXPECT_NEAR(g.convNrmToNat(0.8), 1.0, 1e-12) << gainIdx;
        // The bottom of the range must be a true zero, not the 0.0625 that the curve would give
        // there.
        EXPECT_EQ(g.convNrmToNat(0), 0.0);
        EXPECT_EQ(g.convNrmToNat(1), 2.0);
        EXPECT_NEAR(g.convNrmToNat(0.1), 2 * std::pow(std::sqrt(2.0), -9), 1e-12);
        EXPECT_NEAR(g.convNatToNrm(1.0), 0.8, 1e-12);
        EXPECT_EQ(g.convNatToStr(g.convNrmToNat(0.8), 0), " +0.0");
        EXPECT_EQ(g.convNatToStr(0, 0), "-\xE2\x88\x9E");
        EXPECT_EQ(g.convNatToStr(2, 0), " +6.0");
        EXPECT_EQ(g.convNatToStr(g.convNrmToNat(0.7), 0), " -3.0");
    }
    const ParamDescInterface& xfade = desc.getParamInfo(0, 8);
    EXPECT_EQ(xfade.convNatToStr(4, 0), "400.0");
    EXPECT_EQ(xfade.convNrmToNat(0.5), 2.0);

    const ParamDescInterface& sw = desc.getParamInfo(0, 6);
    EXPECT_EQ(sw.getName(0), "Slot 3 freeze\nS3 freeze\nS3 frz\nS3F");
    // With room for four characters only the last variant fits; a width of 0 returns the whole
    // newline-separated list.
    EXPECT_EQ(sw.getName(4), "S3F");
    EXPECT_EQ(sw.convNatToStr(1, 0), "On");
    EXPECT_EQ(desc.getParamInfo(0, 7).getName(0), "Slot 3 gain\nS3 gain\nS3G");

    const ParamDescInterface& dry = desc.getParamInfo(0, 10);
    EXPECT_EQ(dry.convNatToStr(2, 0), "Mute");
    // Starts outside the range 0 .. 2, so a conversion that leaves it alone shows. The lower-case
    // text also checks that case is ignored.
    double v = -1;
    EXPECT_TRUE(dry.convStrToNat(v, "cut"));
    EXPECT_EQ(v, 1);
}

} // namespace freeze_desc_test
