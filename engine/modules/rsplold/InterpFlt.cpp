/*
 * Spreads a stored impulse over 64 phases, each with its taps and the slopes towards the following
 * values, for the two tap counts that InterpPack fills on construction.
 */
#include "engine/modules/rsplold/InterpFlt.h"

#include <cstring>

namespace rsplold
{
namespace
{
#include "engine/modules/rsplold/InterpImpulses.inc"

template <int Scale> struct Impulse;
template <> struct Impulse<1>
{
    static constexpr const float* values = impulseA1;
};
template <> struct Impulse<2>
{
    static constexpr const float* values = impulseA2;
};
} // namespace

template <int Scale> InterpFlt<Scale>::InterpFlt()
{
    std::memset(phases, 0, sizeof phases);
    phases[0].imp[0] = notSetMarker;
}

template <int Scale> void InterpFlt<Scale>::initTable()
{
    constexpr int32_t len = nbrTaps * nbrPhases;
    const float* a = Impulse<Scale>::values;
    // The value just past the end of the impulse is 0.
    auto at = [a](int32_t i) { return i < len ? a[i] : 0.0f; };
    for (int32_t p = 0; p < nbrPhases; ++p)
        for (int32_t k = 0; k < nbrTaps; ++k)
        {
            // Taps run backwards through the impulse: with 12 taps, phase 0 takes value 704 for
            // tap 0 and value 0 for tap 11.
            const int32_t i = (nbrTaps - 1 - k) * nbrPhases + p;
            phases[p].imp[k] = a[i];
            // Only tap 0 of phase 63 looks past the impulse's end.
            phases[p].dif[k] = at(i + 1) - a[i];
        }
}

template class InterpFlt<1>;
template class InterpFlt<2>;

const float* interpImpulse(int scale)
{
    return scale == 1 ? impulseA1 : impulseA2;
}

InterpPack::InterpPack()
{
    direct.initTable();
    oversampled.initTable();
}

} // namespace rsplold
