#include "gui/shell/VexoAudioProcessorEditor.h"

#include "plugin/VexoAudioProcessor.h"

VexoAudioProcessorEditor::VexoAudioProcessorEditor(VexoAudioProcessor& p)
    : juce::AudioProcessorEditor(p), processor(p)
{
    setSize(960, 600);
}

VexoAudioProcessorEditor::~VexoAudioProcessorEditor()
{
    // Nothing consumes the replies any more; the next blocks drop theirs as they go.
    processor.commandExchange().editorClosed();
}

void VexoAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

void VexoAudioProcessorEditor::timerCallback()
{
    if (processor.beingDestroyed.load())
        return;
    // Replies have no consumer yet in this plain window: take, count and free them.
    PostedCommand* record = nullptr;
    while (processor.toEditor().pop(record))
    {
        ++received[record->id];
        discardUnseenCommand(record);
    }
}

int VexoAudioProcessorEditor::repliesReceived(int32_t id) const
{
    const auto it = received.find(id);
    return it != received.end() ? it->second : 0;
}

juce::AudioProcessorEditor* VexoAudioProcessor::createEditor()
{
    exchange.editorOpened();

    auto* editor = new VexoAudioProcessorEditor(*this);
    editor->takeCurveTable(std::make_unique<CurveTable>(curveTable));

    for (int index = 0; index < numPreferences; ++index)
        readPreference(index);

    // The engine posts the editor's first replies through the hand-over: at the next block while
    // audio runs, else at once, so that they reach the editor before its first tick.
    announceEditor();
    editor->timerCallback();
    return editor;
}
