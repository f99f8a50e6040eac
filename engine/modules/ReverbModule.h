#pragma once

#include "engine/modules/ModuleContract.h"
#include "engine/modules/ReverbModel.h"
#include "engine/modules/ToneFilter.h"

#include <cstdint>
#include <memory>

// Effect type 5, "Reverb": two identical mono reverberators, one per channel, behind the
// one-knob tone filter; mixed by the two-segment law inside the on/off fade. "Size" sets the
// room size (0.7 to 0.98) and the width (wet gain 1.5 to 3) of both; "Size" and "Color" are read
// from the first sample of each block, and only applied when they changed.
//
// Parameters in order: 0 "Size", 1 "Color", 2 "Dry/Wet", 3 "On".
class ReverbModule
{
public:
    // The unit builds it with Color 50 and Size 5000, values no parameter takes: the re-rate
    // that follows applies Color 0.5, and the first block applies Size.
    ReverbModule(double sampleRate, float color, float size);
    ReverbModule(const ReverbModule&) = delete;
    ReverbModule& operator=(const ReverbModule&) = delete;

    // Re-applies the last Color at the new rate and mutes both models (always, also for an
    // unchanged rate).
    void setSampleRate(double rate);
    void setColor(float color);
    void setFilter(float colorTerm, float resonance, float rate);
    // Silences both models; the tone filter, the remembered values and the fade stay.
    void mute();

    // In place; Color and Size are the first values of their blocks. count is 0 to 64 (a longer
    // call runs as consecutive sub-blocks).
    void process(float* left, float* right, const float* dryWet, int32_t dryWetVaries,
                 const float* color, const float* size, bool on, int32_t count);

    double getSampleRate() const { return rate; }
    float getFadeValue() const { return fade.value(); }
    const ReverbModel& model(int channel) const { return channel == 0 ? *leftModel : *rightModel; }
    const modules::ToneFilter& toneFilter() const { return tone; }

private:
    void processChunk(float* left, float* right, const float* dryWet, int32_t dryWetVaries,
                      float color, float size, bool on, int32_t count);
    void filterChannel(float* buffer, modules::ToneFilterState& state, int32_t count) const;

    double rate;
    std::unique_ptr<ReverbModel> leftModel;
    std::unique_ptr<ReverbModel> rightModel;
    float lastColor = 0.5f;
    float lastSize;
    float lastWidth;
    modules::ToneFilter tone;
    modules::ToneFilterState toneLeft;
    modules::ToneFilterState toneRight;
    modules::OnOffFade fade;
    float dryLeft[modules::maxModuleBlock] = {};
    float dryRight[modules::maxModuleBlock] = {};
};
