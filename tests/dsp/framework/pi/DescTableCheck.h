#pragma once

// The table check that every descriptor test runs: identity, ports and one row per parameter,
// each with its longest and shortest name, unit, range, category, flags and the texts at the
// normalised values 0, 0.5 and 1.

#include "dsp/framework/piapi/ParamDescInterface.h"
#include "dsp/framework/piapi/PluginDescInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace desc_table
{

struct Identity
{
    const char* id;
    const char* name;
    std::vector<std::string> tags;
    int chnPref;
    int nbrIn; // inputs; every descriptor has one output and no signal outputs
};

struct Row
{
    int index;
    const char* longName;
    const char* shortName; // the variant chosen for its own length
    const char* unit;
    double natMin;
    double natMax;
    int category;
    int flags;
    const char* text[3]; // at normalised 0, 0.5 and 1
};

// The text shown for normalised value x, without the unit.
inline std::string textAt(const mfx::piapi::ParamDescInterface& p, double x)
{
    return p.convNatToStr(p.convNrmToNat(x), 0);
}

inline void checkIdentity(const mfx::piapi::PluginDescInterface& desc, const Identity& want)
{
    const mfx::piapi::PluginInfo info = desc.getInfo();
    EXPECT_EQ(info.id, want.id);
    EXPECT_EQ(info.name, want.name);
    EXPECT_EQ(info.tags, want.tags);
    EXPECT_EQ(info.chnPref, want.chnPref);
    int in = -1, out = -1, sig = -1;
    desc.getNbrIo(in, out, sig);
    EXPECT_EQ(in, want.nbrIn);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(sig, 0);
    EXPECT_EQ(desc.getNbrParam(1), 0);
}

inline void checkRow(const mfx::piapi::ParamDescInterface& p, const Row& r)
{
    SCOPED_TRACE(testing::Message() << "parameter " << r.index << " " << r.longName);
    EXPECT_EQ(p.getName(1000), r.longName);
    EXPECT_EQ(p.getName(int(std::strlen(r.shortName))), r.shortName);
    EXPECT_EQ(p.getUnit(1000), r.unit);
    EXPECT_DOUBLE_EQ(p.getNatMin(), r.natMin);
    EXPECT_DOUBLE_EQ(p.getNatMax(), r.natMax);
    EXPECT_EQ(p.getCategory(), r.category);
    EXPECT_EQ(p.getFlags(), r.flags);
    EXPECT_EQ(textAt(p, 0), r.text[0]);
    EXPECT_EQ(textAt(p, 0.5), r.text[1]);
    EXPECT_EQ(textAt(p, 1), r.text[2]);
}

// rows hold every parameter in index order.
template <class Desc> void checkDescriptor(const Identity& want, const std::vector<Row>& rows)
{
    const Desc desc;
    checkIdentity(desc, want);
    ASSERT_EQ(desc.getNbrParam(0), int(rows.size()));
    EXPECT_EQ(desc.getDescSet().getNbrRemaining(), 0);
    for (size_t k = 0; k < rows.size(); ++k)
    {
        ASSERT_EQ(rows[k].index, int(k));
        checkRow(desc.getParamInfo(0, int(k)), rows[k]);
    }
}

template <class Desc, size_t N> void checkDescriptor(const Identity& want, const Row (&rows)[N])
{
    checkDescriptor<Desc>(want, std::vector<Row>(rows, rows + N));
}

} // namespace desc_table
