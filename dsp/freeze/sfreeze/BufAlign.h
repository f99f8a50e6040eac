// Sample buffers of the freeze effects: 16-byte aligned float vectors.
#pragma once

#include "dsp/framework/fstb/AllocAlign.h"

#include <vector>

namespace mfx
{
namespace pi
{
namespace sfreeze
{

using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

} // namespace sfreeze
} // namespace pi
} // namespace mfx
