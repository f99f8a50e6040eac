#pragma once

namespace mfx::pi::colorme
{

// Four resonant peaks in series on one channel: trapezoidal state-variable sections whose band
// output, scaled, is added to the section's input. Lane j of each vector belongs to section j,
// in signal order; a section with a zero gain passes its input unchanged.
struct alignas(16) FormantBank
{
    static constexpr int nbrSections = 4;

    float a0[nbrSections] = {}; // weight of x - s2
    float a1[nbrSections] = {}; // weight of s1
    float a2[nbrSections] = {}; // weight of x - s2 in the update of s2
    float a4[nbrSections] = {}; // gain of the band output added to the input
    float s1[nbrSections] = {};
    float s2[nbrSections] = {};
    float pipe[nbrSections] = {}; // the latest output of each section, in the skewed schedule

    // n samples of src through the four sections into dst (in place allowed). From four samples
    // on, the sections run side by side, each a sample behind the one before it; the numbers are
    // those of the plain cascade.
    void processFormants(float dst[], const float src[], int n);
    void clearStates();
    // Every section flat, states zero.
    void setNeutral();

private:
    float section(int j, float x);
};

} // namespace mfx::pi::colorme
