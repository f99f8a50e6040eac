#pragma once

#include "engine/shapes/CurveTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <map>
#include <memory>

class VexoAudioProcessor;

class VexoAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VexoAudioProcessorEditor(VexoAudioProcessor& processor);
    ~VexoAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;

    // The editor's own curve table: evaluation caches inside the table, so the processor's copy
    // stays with the audio thread.
    void takeCurveTable(std::unique_ptr<CurveTable> table) { curveTable = std::move(table); }
    CurveTable* getCurveTable() const { return curveTable.get(); }

    // One round of the editor's side of the command exchange.
    void timerCallback();

    // Replies taken so far, by id.
    int repliesReceived(int32_t id) const;

private:
    VexoAudioProcessor& processor;
    std::unique_ptr<CurveTable> curveTable;
    std::map<int32_t, int> received;
};
