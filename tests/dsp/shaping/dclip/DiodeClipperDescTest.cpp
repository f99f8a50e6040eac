/*
 * Checks the DiodeClipperDesc parameter table, row by row, through the shared descriptor checker.
 */
#include "dsp/shaping/dclip/DiodeClipperDesc.h"
#include "tests/dsp/framework/pi/DescTableCheck.h"

#include <gtest/gtest.h>

using mfx::pi::dclip::DiodeClipperDesc;

namespace
{

// The middle text belongs to the middle of the control's travel: the cutoff spans ten octaves from
// 20 Hz, so five octaves up gives 640. For the shape the middle of 0 to 3 is 1.5, which shows as
// entry 2, Sym-S.
const desc_table::Row rows[] = {
    {0, "Distortion gain", "G", "dB", 0.1, 1000, 0, 0, {"-20.0", "+20.0", "+60.0"}},
    {1,
     "Low-pass filter cutoff frequency",
     "LPF",
     "Hz",
     20,
     20480,
     3,
     0,
     {"   20", "  640", "20480"}},
    {2, "Shape", "Shp", "", 0, 3, 0, 0, {"Sym-H", "Sym-S", "Asym-S"}},
    {3, "Preclip level", "PCl", "dB", 1, 100, 0, 0, {" +0.0", "+20.0", "+40.0"}},
};

} // namespace

TEST(DiodeClipperDesc, Table)
{
    desc_table::checkDescriptor<DiodeClipperDesc>({"dclip",
                                                   "Diode clipper\nDiode clip\nD. clip\nDClip",
                                                   {"distortion", "amp-simulator"},
                                                   0,
                                                   1},
                                                  rows);
}
