#pragma once

#include "dsp/shaping/cdsp/DistSubShapers.h"
#include "dsp/shaping/cdsp/ShaperBag.h"

namespace mfx::pi::cdsp
{

// The distortion types that both multi-type distortions offer, in the double distortion's
// order. The other distortion has no "Slew rate" (its later indexes are one lower) and its
// "Arcsinh" is the narrower asinh(4x)/4.
enum class DistType : int
{
    arcsinh = 0,
    asym1,
    prog1,
    prog2,
    prog3,
    sudden,
    hardclip,
    puncher1,
    puncher2,
    puncher3,
    overshoot,
    bitcrush,
    slewRate,
    lopsided,
    porridge,
    smartE1,
    smartE2,
    attract,
    randWalk,
    sqRoot,
    belt,
    badMood,
    bounce,
    light1,
    light2,
    light3,
    tanh,
    tanhLin,
    breakShape,
    asym2,

    nbrTypes
};

// Applies the selected distortion type to a block of the oversampled signal of one channel,
// with the stateful shapers that some types need (they keep their state while another type is
// selected). Buffers hold the block length rounded up to a multiple of 4.
class DistShaper
{
public:
    enum class Variant
    {
        withSlewRate, // the double distortion's 30 types
        narrowArcsinh // the 29 types of the other distortion
    };

    // 200 pi: the largest slope of a unit sine at 100 Hz.
    static constexpr float slewRate = 628.31854f;

    explicit DistShaper(Variant variant = Variant::withSlewRate);

    // Oversampled rate: four times the effect's.
    void setSampleFreq(float rate);
    void clearBuffers();
    // The effect's own type index; out of its list the block is copied.
    void setType(int type);
    void processBlock(float dst[], const float src[], int nbrSpl);

    // Index of a type in the variant's own list, -1 when it has none.
    static int indexOf(Variant variant, DistType t);

    // How the selected type's output level grows with its input level, as the exponent of a
    // power law: 0 for the types that saturate, 1/2 for those that take the root of the
    // magnitude, 1 for those that keep it. A drive beyond unity is compensated by its power of
    // this, so that no type turns the drive into output level.
    float levelExponent() const;
    // The compensation of a drive gain g (the stage's own gain, 1 at unity): 1 / g below unity,
    // 1 / g^levelExponent() above it.
    float driveCompensation(float g) const;

private:
    const ShaperBag* _bag;
    Variant _variant;
    int _type = -1;
    bool _narrowArcsinh = false;
    DistAuxState _porridge;
    ShaperAttract _attract;
    ShaperRandWalk _randWalk;
    ShaperBounce _bounce;
    ShaperSlewLimiter _slew;
};

} // namespace mfx::pi::cdsp
