// The main view inside a real editor with the built-in chain: a knob drag reaches the host
// parameter the knob is bound to, and the gesture ends when the shape editor opens over the
// view or the editor closes in the middle of the drag. The parent's ids reach the view.

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"

#include "gui/shapeeditor/VEXO_SG_EDITOR_COMMON.h"
#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/VEXO_GUI_MAIN.h"
#include "gui/shell/VexoAudioProcessorEditor.h"
#include "plugin/VexoAudioProcessor.h"
#include "plugin/params/ParamMapEntry.h"
#include "tests/gui/mainview/MainViewTestRig.h"

#include <gtest/gtest.h>

namespace
{
using mainviewtest::HostLog;

class InEditor : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    std::unique_ptr<VexoAudioProcessorEditor> editor;
    HostLog host;
    VEXO_OPENGL_FINAL_FX* view = nullptr;
    int knob = -1;

    InEditor()
    {
        editor.reset(dynamic_cast<VexoAudioProcessorEditor*>(processor.createEditorIfNeeded()));
        view = editor->mainGui().mainView();
        // With no display there is no render thread: the test installs what reached the view.
        const bool ready = testsupport::runMessageLoopUntil(
            [this]
            {
                view->drainRenderQueue();
                return view->getNumElements() > 0 && view->hostParameters != nullptr;
            });
        EXPECT_TRUE(ready);
        for (int i = 0; i < view->getNumElements() && knob < 0; ++i)
            if (const NodeViewState* e = view->elements().element(i);
                e->viewKind == DisplayElements::kindKnob && view->elements().entryOf(i) != nullptr)
                knob = i;
        for (auto* p : processor.getParameters())
            p->addListener(&host);
    }
    ~InEditor() override
    {
        for (auto* p : processor.getParameters())
            p->removeListener(&host);
        close();
    }
    void close()
    {
        if (editor == nullptr)
            return;
        processor.editorBeingDeleted(editor.get());
        editor.reset();
        view = nullptr;
    }
    juce::Point<float> knobCentre() const
    {
        const NodeViewState& e = *view->elements().element(knob);
        return {(e.x + e.w * 0.5f) * float(view->getWidth()),
                (e.y + e.h * 0.5f) * float(view->getHeight())};
    }
    ParamMapEntry& knobEntry() const { return *view->elements().entryOf(knob); }
    void beginDrag()
    {
        const auto at = knobCentre();
        view->mouseDown(testsupport::mouseAt(*view, at, mainviewtest::leftButton));
        view->mouseDrag(testsupport::dragAt(*view, at, at + juce::Point<float>(0.0f, -30.0f)));
    }
};
} // namespace

TEST_F(InEditor, ShapeEditorOpeningOverADragEndsItsGesture)
{
    ASSERT_GE(knob, 0);
    ASSERT_TRUE(view->isVisible());
    beginDrag();
    EXPECT_EQ(host.count('b'), 1);
    EXPECT_GT(host.count('v'), 0) << "the drag reaches the host";
    EXPECT_EQ(knobEntry().gestureActive.load(), 1);

    editor->mainGui().shapeEditor()->setVisible(true);
    editor->mainGui().resized();
    ASSERT_FALSE(view->isVisible());
    EXPECT_EQ(host.count('e'), 1);
    EXPECT_EQ(knobEntry().gestureActive.load(), 0);
}

TEST_F(InEditor, ClosingTheEditorOverADragEndsItsGesture)
{
    ASSERT_GE(knob, 0);
    beginDrag();
    ParamMapEntry& entry = knobEntry();
    ASSERT_EQ(entry.gestureActive.load(), 1);
    close();
    EXPECT_EQ(host.count('e'), 1);
    EXPECT_EQ(entry.gestureActive.load(), 0);
}

TEST_F(InEditor, TheParentsIdsOpenTheAboutBoxAndShowTheAudioHint)
{
    auto& gui = editor->mainGui();
    gui.handleCommandMessage(GuiCommandId::scanUpdates);
    EXPECT_TRUE(view->aboutBoxShown);
    gui.handleCommandMessage(GuiCommandId::scanUpdates);
    EXPECT_FALSE(view->aboutBoxShown);

    view->audioHintLevel = 0.7f;
    gui.handleCommandMessage(GuiCommandId::pressedWhileIdle);
    EXPECT_FLOAT_EQ(view->audioHintLevel.load(), 1.0f);

    gui.handleCommandMessage(GuiCommandId::pageLast);
    EXPECT_TRUE(view->lockModeFlags[VEXO_OPENGL_FINAL_FX::lockEditMode]);
    gui.handleCommandMessage(GuiCommandId::pageNone);
    EXPECT_FALSE(view->lockModeFlags[VEXO_OPENGL_FINAL_FX::lockEditMode]);
}

// The editor binds the host parameters at its first tick, before its element list has reached
// the view: the elements still open on the host's values, not on the positions in the list.
TEST(InEditorOpening, ElementsOpenOnTheHostValues)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;
    ASSERT_NE(processor.hostParameters, nullptr);
    // Each float parameter away from where the chain holds it, each choice on another entry.
    for (ParamMapEntry* e : *processor.hostParameters)
        if (e != nullptr && !e->isChoice && e->floatParameter != nullptr)
        {
            juce::AudioProcessorParameter& p = *e->floatParameter;
            p.setValueNotifyingHost(p.getValue() < 0.5f ? 0.9f : 0.1f);
        }
        else if (e != nullptr && e->isChoice && e->choiceParameter != nullptr &&
                 e->choiceCount >= 2)
        {
            auto& p = *e->choiceParameter;
            p = p.getIndex() == 0 ? e->choiceCount - 1 : 0;
        }

    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    auto& gui = dynamic_cast<VexoAudioProcessorEditor&>(*editor).mainGui();
    auto* view = gui.mainView();
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [view]
        {
            view->drainRenderQueue();
            return view->getNumElements() > 0;
        }));
    gui.bindHostParameters(processor.hostParameters); // what the next editor tick does

    int checked = 0;
    {
        const juce::ScopedLock sl(view->getElementLock());
        for (const ParamMapEntry* e : *processor.hostParameters)
        {
            const NodeViewState* element = view->elements().element(e->targetIndex);
            if (element == nullptr)
                continue;
            const float host = e->isChoice
                                   ? (e->choiceParameter->getIndex() == 0 ? 0.0f : 1.0f)
                                   : e->floatParameter->convertTo0to1(e->floatParameter->get());
            EXPECT_FLOAT_EQ(element->positions[0], host) << e->name;
            if (e->isChoice)
            {
                EXPECT_FLOAT_EQ(element->positions[2], host) << e->name;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    processor.editorBeingDeleted(editor.get());
}
