#pragma once

#include "dsp/framework/pi/param/Maps.h"
#include "dsp/framework/pi/param/TplMapped.h"

// The usual logarithmic cutoff law, 20 Hz x 1024^x for a normalised x (20 Hz to 20480 Hz): the
// filter module's state-variable pair follows it and the parameter texts show it. Built on the
// first call, which therefore belongs off the audio thread (a module's constructor, the texts'
// preparation).
constexpr double cutoffLawMinHz = 20.0;
constexpr double cutoffLawMaxHz = 20480.0;

using CutoffLaw = mfx::pi::param::TplMapped<mfx::pi::param::MapLog>;
const CutoffLaw& cutoffLaw();
