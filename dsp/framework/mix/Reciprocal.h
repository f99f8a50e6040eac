#pragma once

// 1/n for block lengths, from a table for 0 <= n <= 255 (n = 0 gives 0), computed above.
// n must not be negative.
namespace mfx::dsp::mix
{

float reciprocalOfIntF(int n);
double reciprocalOfIntD(int n);

} // namespace mfx::dsp::mix
