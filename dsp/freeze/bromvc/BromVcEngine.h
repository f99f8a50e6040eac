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
    // Rows of 64 floats that blends of two value blocks by a third write into, one row per
    // blend (the engine's parameter blends use rows 8, 12, 16 and 36).
    static constexpr int nbrScratchRows = 40;

    // Builds and resets the four voices; throws std::bad_alloc when memory runs out.
    explicit BromVcEngine(double sampleRate);
    BromVcEngine(const BromVcEngine&) = delete;
    BromVcEngine& operator=(const BromVcEngine&) = delete;

    // Resets the four voices, which clears their slots.
    void setSampleRate(double rate);

    mfx::pi::sfreeze::SpectralFreeze& getVoice(int k) { return *voices[k]; }

    // The per-block context that the unit hands over with each block (null as the processor
    // delivers it, and from construction on).
    void setBlockContext(void* context) { blockContext = context; }
    void* getBlockContext() const { return blockContext; }

    float* scratchRow(int row) { return scratchRows[size_t(row)].data(); }

private:
    void resetVoices(double rate);

    mfx::PluginPoolHostMini host{-1};
    std::array<std::unique_ptr<mfx::pi::sfreeze::SpectralFreeze>, nbrVoices> voices;
    void* blockContext = nullptr;
    std::array<std::array<float, blockLength>, nbrScratchRows> scratchRows{};
};
