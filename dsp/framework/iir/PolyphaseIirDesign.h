#pragma once

// Design of polyphase half-band IIR filters: two chains of first-order all-pass sections in
// z^2, H(z) = (A(z^2) + z^-1 B(z^2)) / 2, A taking the even-index coefficients and B the odd
// ones. Frequencies are relative to the full (input) rate; delays are in full-rate samples.
namespace mfx::dsp::iir
{

class PolyphaseIirDesign
{
public:
    // Fills coefs[0 .. nbrCoefs-1] (growing, in (0, 1)); returns the last one.
    static double computeCoefs(double coefs[], int nbrCoefs, double transitionBw);
    static void transitionToNome(double& k, double& q, double transitionBw);
    static double designCoef(int index, double k, double q, int order);
    static double seriesNum(double q, int order, int m);
    static double seriesDen(double q, int order, int m);

    static double sectionGroupDelay(double c, double f, bool phaseFlag);
    static double computePathGroupDelay(const double coefs[], int nbrCoefs, double f,
                                        bool phaseFlag);
    static double sectionPhaseDelay(double c, double f, bool phaseFlag);
    static double halfBandPhaseDelay(const double coefs[], int nbrCoefs, double f, bool phaseFlag);
};

} // namespace mfx::dsp::iir
