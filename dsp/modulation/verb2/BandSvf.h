#pragma once

namespace mfx::pi::verb2
{

// Trapezoidal state-variable filter with an output mix: from a low-cut and a high-cut it makes
// a first-order high-pass in series with a first-order low-pass, or, with the low-cut above the
// high-cut, their sum (a band reject).
class BandSvf
{
public:
    struct Coefs
    {
        float c0 = 0, c1 = 0, c2 = 0;
        float m0 = 1, m1 = 0, m2 = 0;
    };

    // The coefficients of the band from lowCut to highCut (Hz) at fs. Returns false and leaves
    // them when highCut <= 0.
    static bool design(Coefs& c, double lowCut, double highCut, double fs);
    // Passes its input and holds its states.
    static Coefs passThrough() { return Coefs{}; }

    void setCoefs(const Coefs& c) { coefs = c; }
    const Coefs& getCoefs() const { return coefs; }
    // In place.
    void process(float buf[], int nbrSpl);
    void clearBuffers() { s1 = s2 = 0; }

private:
    Coefs coefs;
    float s1 = 0;
    float s2 = 0;
};

} // namespace mfx::pi::verb2
