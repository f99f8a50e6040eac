// The engine object of the effect type "BROM VC": four spectral freezes that the unit builds,
// re-rates and deletes. No block ever runs through it; a unit of the type passes its audio
// through.
#pragma once

#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/freeze/sfreeze/SpectralFreeze.h"

#include <array>
#include <memory>

class BromVcEngine
{
public:
    static constexpr int nbrVoices = 4;
    static constexpr int blockLength = 64;

    // Builds and resets the four voices; throws std::bad_alloc when memory runs out.
    explicit BromVcEngine(double sampleRate);
    BromVcEngine(const BromVcEngine&) = delete;
    BromVcEngine& operator=(const BromVcEngine&) = delete;

    // Resets the four voices, which clears their slots.
    void setSampleRate(double rate);

    mfx::pi::sfreeze::SpectralFreeze& getVoice(int k) { return *voices[k]; }

private:
    void resetVoices(double rate);

    mfx::PluginPoolHostMini host{-1};
    std::array<std::unique_ptr<mfx::pi::sfreeze::SpectralFreeze>, nbrVoices> voices;
};
