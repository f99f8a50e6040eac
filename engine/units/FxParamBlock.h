#pragma once

#include <cstdint>

// One parameter's values for the sub-block, as its generator left them: one value per sample
// when varies is 1, else only values[0] counts. The one form in which the unit hands parameters
// on, to a binding and from there to an effect adapter.
struct FxParamBlock
{
    float* values;
    int32_t varies;
};
