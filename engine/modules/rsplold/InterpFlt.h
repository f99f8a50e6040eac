#pragma once

#include <cstdint>

// The mip-mapped wavetable reader of the pitched modulators: a looped sample kept at its own
// rate and at eleven halved rates, read at any pitch through 64-phase windowed-sinc tables, with
// upward pitches read at twice the output rate and decimated by two.
namespace rsplold
{

// A polyphase interpolation table: 12 * Scale taps, 64 phases. For phase p the taps are
// imp[k] + f * dif[k], f being the position's fraction within the phase.
template <int Scale> class InterpFlt
{
public:
    static constexpr int32_t nbrTaps = 12 * Scale;
    static constexpr int32_t nbrPhases = 64;
    static constexpr int32_t phaseBits = 6;
    // A read at integer position ipos takes samples ipos - before .. ipos + nbrTaps - 1 - before.
    static constexpr int32_t before = nbrTaps / 2 - 1;
    static constexpr float notSetMarker = 12345.0f;

    struct Phase
    {
        float dif[nbrTaps];
        float imp[nbrTaps];
    };

    InterpFlt();
    virtual ~InterpFlt() = default;

    // Fills the phases from the impulse of the scale.
    void initTable();

    // The interpolated value at the fixed-point fraction frac (32 bits) of the integer position
    // whose first tap is data[0]. The 12-tap scale returns half the sum: it reads at twice the
    // rate, and the decimator that follows adds both of its phases.
    float interpolate(const float* data, uint32_t frac) const
    {
        const Phase& ph = phases[frac >> (32 - phaseBits)];
        const float f = float(frac << phaseBits) * (1.0f / 4294967296.0f);
        float sum = 0.0f;
        for (int32_t k = 0; k < nbrTaps; ++k)
            sum += (ph.imp[k] + f * ph.dif[k]) * data[k];
        return Scale == 1 ? sum * 0.5f : sum;
    }

    const Phase& phase(int32_t p) const { return phases[p]; }

private:
    Phase phases[nbrPhases];
};

// The impulse the tables of a scale are made from: 768 * scale values.
const float* interpImpulse(int scale);

extern template class InterpFlt<1>;
extern template class InterpFlt<2>;

// The two tables a reader uses: the 24-tap one for direct reads, the 12-tap one at 2x.
class InterpPack
{
public:
    InterpPack();
    virtual ~InterpPack() = default;

    // Samples a reader needs before and after its read position.
    static constexpr int32_t getLenPre() { return 12; }
    static constexpr int32_t getLenPost() { return 12; }

    InterpFlt<2> direct;
    InterpFlt<1> oversampled;
};

} // namespace rsplold
