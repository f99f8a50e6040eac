/*
 * Holds the pedal wah's descriptor against literal values: Position is linear and shown in
 * percent, 0.5 as 50.0, and Type an index from 0 to 5.
 */
#include "dsp/shaping/wah2/Wah2Desc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::wah2::Wah2Desc;

namespace
{

const desc_table::Row rows[] = {
    {0, "Position", "Pos", "%", 0, 1, 0, 1, {"  0.0", " 50.0", "100.0"}},
    {1, "Type", "Type", "", 0, 5, 0, 0, {"GCB-95", "Tarvel", "Extreme"}},
};

} // namespace

TEST(Wah2Desc, Table)
{
    desc_table::checkDescriptor<Wah2Desc>({"wah2", "Wah-wah (CryBaby)", {"eq:filter"}, 0, 1}, rows);
}
