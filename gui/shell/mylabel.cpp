/*
 * Copies the editor's text before posting, so the parent's later handler can read it.
 */
#include "gui/shell/mylabel.h"

#include "gui/shell/GuiCommandIds.h"

void mylabel::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    typedText = editor.getText();
    if (auto* parent = getParentComponent())
        parent->postCommandMessage(GuiCommandId::nameConfirmed);
}
