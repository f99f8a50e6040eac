/*
 * Builds the shared law object on first use and returns that same instance.
 */
#include "engine/modules/CutoffLaw.h"

const CutoffLaw& cutoffLaw()
{
    static const CutoffLaw law(cutoffLawMinHz, cutoffLawMaxHz,
                               "Cutoff frequency\nCutoff freq\nCutoff\nFreq\nF", "Hz", 0, 0,
                               "%7.1f");
    return law;
}
