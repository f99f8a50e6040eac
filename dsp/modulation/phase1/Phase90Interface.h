#pragma once

namespace mfx::pi::phase1
{

// A pair of all-pass paths whose outputs stand 90 degrees apart over most of the band: out0
// leads out1. The order can be chosen at run time through this interface.
class Phase90Interface
{
public:
    Phase90Interface() = default;
    Phase90Interface(const Phase90Interface& other) = default;
    Phase90Interface(Phase90Interface&& other) = default;
    virtual ~Phase90Interface() = default;
    Phase90Interface& operator=(const Phase90Interface& other) = default;
    Phase90Interface& operator=(Phase90Interface&& other) = default;

    virtual int getNbrCoefs() const = 0;
    // getNbrCoefs() coefficients of a half-band design, growing, in (0, 1).
    virtual void setCoefs(const double coefs[]) = 0;
    // Section memories to 0; the coefficients, the previous input and the phase toggle stay.
    virtual void clearBuffers() = 0;
    // processSample over each sample in order.
    virtual void processBlock(float dst0[], float dst1[], const float src[], int nbrSpl) = 0;
    virtual void processSample(float& out0, float& out1, float x) = 0;
};

} // namespace mfx::pi::phase1
