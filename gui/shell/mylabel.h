#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset browser's save-as field: Return keeps the typed text and tells the parent (the
// selector), leaving the editor open and the label's own text unchanged.
class mylabel : public juce::Label
{
public:
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    juce::String typedText;
};
