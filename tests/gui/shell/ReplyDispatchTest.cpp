// The processor's replies carried out on the GUI: each id lands where it should, a reply that
// lacks what its id needs does nothing, and every record is freed whole afterwards (the tests
// free each batch as the editor does; the sanitizer builds see any leak or double free).

#include "gui/shell/VEXO_GUI_MAIN.h"

#include "engine/shapes/ShapeGenerator.h"
#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shapeeditor/VEXO_SG_EDITOR_COMMON.h"
#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/VEXO_GUI_PRESET.h"
#include "plugin/engine/NodeViewState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{

PostedCommand* reply(int32_t id, std::initializer_list<int32_t> ints = {},
                     std::initializer_list<float> values = {})
{
    auto* r = new PostedCommand();
    r->kind = 0;
    r->id = id;
    std::copy(ints.begin(), ints.end(), r->ints);
    std::copy(values.begin(), values.end(), r->values);
    return r;
}

std::unique_ptr<Shape> lineShape(float sp)
{
    auto s = std::make_unique<Shape>(Shape::makeDefault());
    s->SP = sp;
    return s;
}

PostedCommand* withShape(PostedCommand* r, std::unique_ptr<Shape> s)
{
    r->object = payloadObject(new ShapePayload(std::move(s)));
    return r;
}

PostedCommand* withText(PostedCommand* r, const char* text)
{
    r->block = makeTextBlock(text);
    return r;
}

// A list of n snapshots, the one at `fftAt` (if any) named as the spectrum element.
PostedCommand* nodeViews(int n, int fftAt = -1)
{
    auto* list = new NodeViewList();
    for (int i = 0; i < n; ++i)
    {
        auto* v = new NodeViewState();
        std::snprintf(v->finalLabel, sizeof(v->finalLabel), i == fftAt ? "FREEZE:FFTVISUAL" : "E%d",
                      i);
        list->views.push_back(v);
    }
    auto* r = reply(ReplyId::nodeViews);
    r->object = payloadObject(list);
    return r;
}

std::unique_ptr<ShapeGenerator> generatorWithLibrary(int shapes, int mode)
{
    auto g = std::make_unique<ShapeGenerator>();
    g->reset();
    g->clearLibrary();
    for (int i = 0; i < shapes; ++i)
        g->appendShape(lineShape(float(i + 1)));
    g->data.SG_MODE = mode;
    return g;
}

PostedCommand* withGenerator(PostedCommand* r, std::unique_ptr<ShapeGenerator> g)
{
    r->object = payloadObject(new GeneratorPayload(std::move(g)));
    return r;
}

class ReplyDispatch : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    AnsweringDialogs dialogs;
    VEXO_GUI_MAIN gui;

    ReplyDispatch() { gui.setBounds(0, 0, 1400, 300); }

    VEXO_OPENGL_FINAL_FX& view() { return *gui.mainView(); }
    // Element lists reach the elements on the render thread; with no context the test drains.
    NodeViewState& element(int i)
    {
        view().drainRenderQueue();
        return *view().elements().element(i);
    }
    VEXO_GUI_PRESET& bar() { return *gui.presetBar(); }
    VEXO_SG_EDITOR_COMMON& shapes() { return *gui.shapeEditor(); }
    VEXO_SG_EDITOR_CURVE_GL& curve() { return *shapes().curveEditor(); }

    // Dispatches the records as one batch and frees them as the editor does; returns their live
    // flags after dispatch.
    std::vector<int> dispatch(std::vector<PostedCommand*> batch)
    {
        gui.handleProcessorReplies(&batch);
        std::vector<int> live;
        for (auto* r : batch)
            live.push_back(r != nullptr ? r->live : -1);
        discardUnseenBatch(batch);
        return live;
    }
    int dispatchOne(PostedCommand* r) { return dispatch({r}).front(); }

    void openShapeEditorOn(std::unique_ptr<ShapeGenerator> g)
    {
        dispatchOne(withGenerator(reply(ReplyId::generatorState), std::move(g)));
    }
};

TEST_F(ReplyDispatch, ViewSettingsSetTheDivisionStartTheFadeAndLayOut)
{
    dispatchOne(reply(ReplyId::viewSettings, {}, {5.0f}));
    EXPECT_EQ(gui.getScreenDivision(), 5.0f);
    EXPECT_EQ(gui.getWindowFade(), 1.05f);
    EXPECT_EQ(view().getBounds(), juce::Rectangle<int>(0, 20, 1400, 280));

    // A non-live 505, and one whose division could not lay anything out, change no division.
    gui.setWindowFade(0.0f);
    auto* dead = reply(ReplyId::viewSettings, {}, {8.0f});
    dead->live = 0;
    EXPECT_EQ(dispatchOne(dead), 0);
    EXPECT_EQ(gui.getScreenDivision(), 5.0f);
    EXPECT_EQ(gui.getWindowFade(), 0.0f);
    for (float bad : {0.0f, -2.0f, std::nanf("")})
        dispatchOne(reply(ReplyId::viewSettings, {}, {bad}));
    EXPECT_EQ(gui.getScreenDivision(), 5.0f);
}

TEST_F(ReplyDispatch, MetersTakeClampedLevels)
{
    dispatch({reply(ReplyId::inputMeter, {1}, {1.5f, -0.25f}),
              reply(ReplyId::outputMeter, {1}, {0.5f, std::nanf("")})});
    EXPECT_EQ(bar().inputMeter.levelIn[0], 1.0f);
    EXPECT_EQ(bar().inputMeter.levelIn[1], 0.0f);
    EXPECT_TRUE(bar().inputMeter.bypassed);
    EXPECT_EQ(bar().outputMeter.levelIn[0], 0.5f);
    EXPECT_EQ(bar().outputMeter.levelIn[1], 0.0f);
    EXPECT_FALSE(bar().outputMeter.bypassed);
}

TEST_F(ReplyDispatch, NodeViewsBecomeTheElementsAndIndexedRepliesStayInside)
{
    dispatchOne(nodeViews(3));
    EXPECT_EQ(view().getNumElements(), 0); // not before the render thread installs them
    view().drainRenderQueue();
    ASSERT_EQ(view().getNumElements(), 3);

    dispatch({reply(ReplyId::generatorSelection, {1, 0}),
              reply(ReplyId::generatorSelection, {3, 0}),
              reply(ReplyId::generatorSelection, {-1, 0}), reply(ReplyId::elementGlow, {2, 1}),
              withText(reply(ReplyId::parameterText, {0, 1}), "12 dB")});
    EXPECT_EQ(element(0).displayFlag, 1);
    EXPECT_EQ(element(1).displayFlag, 0);
    EXPECT_EQ(element(2).displayFlag, 1);
    EXPECT_STREQ(element(0).text, "12 dB");
    EXPECT_STREQ(element(0).altText, "12 dB");

    dispatchOne(reply(ReplyId::generatorSelection, {1, 1}));
    EXPECT_EQ(element(1).displayFlag, 1);
}

TEST_F(ReplyDispatch, ElementUpdatesGoToTheRenderQueue)
{
    auto* update = withShape(reply(ReplyId::generatorDisplay, {4, 16, 8, 3}, {0.1f, 0.2f, 0.3f}),
                             lineShape(2.0f));
    auto* trigger = new TriggerRecord();
    trigger->slot = 7;
    update->extra = trigger;
    dispatch({update, reply(ReplyId::generatorDisplay, {5}),
              withShape(reply(ReplyId::viewShape, {9}), lineShape(3.0f))}); // 513: dropped

    auto first = view().renderQueue().pop();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, RenderQueueRecord::elementUpdate);
    EXPECT_EQ(first->elementIndex, 4);
    EXPECT_EQ(first->gridY, 8);
    EXPECT_EQ(first->shapeCount, 3);
    EXPECT_EQ(first->followValue, 0.3f);
    ASSERT_NE(first->shape, nullptr);
    EXPECT_EQ(first->shape->SP, 2.0f);
    ASSERT_NE(first->runState, nullptr);
    EXPECT_EQ(first->runState->slot, 7);
    auto second = view().renderQueue().pop();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->elementIndex, 5);
    EXPECT_EQ(second->shape, nullptr);
    EXPECT_EQ(view().renderQueue().pop(), nullptr);
}

TEST_F(ReplyDispatch, SpectrumSearchesItsElementUntilFoundAndStartsTheFreezeOnce)
{
    const auto spectrum = [](float level, int frozen, float position)
    {
        float bands[32];
        std::fill(bands, bands + 32, level);
        auto* r = reply(ReplyId::spectrum, {frozen}, {position});
        r->object = makeSpectrumPayload(bands);
        return r;
    };

    dispatchOne(nodeViews(2));
    view().drainRenderQueue();
    dispatchOne(spectrum(0.5f, 1, 0.0f));
    EXPECT_EQ(view().elements().spectrumElement, -1);
    EXPECT_EQ(view().spectrum[0], 0.0f);
    EXPECT_FALSE(view().freezeFlag); // dropped whole

    dispatchOne(nodeViews(3, 2));
    view().drainRenderQueue();
    dispatchOne(spectrum(0.5f, 1, 1.5f));
    EXPECT_EQ(view().elements().spectrumElement, 2);
    EXPECT_EQ(view().spectrum[31], 0.5f);
    EXPECT_TRUE(view().freezeFlag);
    EXPECT_EQ(view().freezeStart, 300.0f);

    dispatchOne(spectrum(0.25f, 1, 4.0f));
    EXPECT_EQ(view().freezeStart, 300.0f);
    EXPECT_EQ(view().spectrum[0], 0.25f);
    dispatchOne(spectrum(0.25f, 0, 4.0f));
    EXPECT_FALSE(view().freezeFlag);

    // Without its bands it does nothing.
    EXPECT_EQ(dispatchOne(reply(ReplyId::spectrum, {1}, {9.0f})), 0);
    EXPECT_FALSE(view().freezeFlag);
}

TEST_F(ReplyDispatch, NamesTextsAndLevels)
{
    auto* value = reply(ReplyId::valueReport);
    value->object = makeValuePayload(0.75f);
    dispatch({value, withText(reply(ReplyId::presetSaved), "My Voice"),
              withText(reply(ReplyId::instanceName), "QELM Corvane"),
              reply(ReplyId::hostValuesPushed)});
    EXPECT_EQ(view().elements().autoRecordValue, 0.75f);
    EXPECT_EQ(bar().listName, "My Voice");
    EXPECT_STREQ(gui.getPresetHeaderName(), "QELM Corvane");
    EXPECT_STREQ(view().nameText, "QELM Corvane");
    EXPECT_STREQ(bar().presetHeaderName, "QELM Corvane");
    EXPECT_EQ(view().refreshLevel, 1.0f);

    // Without their texts they leave everything as it was.
    const int reloads = bar().listReloads;
    dispatch(
        {reply(ReplyId::presetSaved), reply(ReplyId::instanceName), reply(ReplyId::valueReport)});
    EXPECT_EQ(bar().listReloads, reloads);
    EXPECT_STREQ(gui.getPresetHeaderName(), "QELM Corvane");

    // A header name too long for its 128 bytes keeps whole characters: 126 bytes, then a
    // two-byte character that would end on its lead byte.
    const std::string longName = std::string(126, 'a') + "\xc3\xa9z";
    dispatch({withText(reply(ReplyId::instanceName), longName.c_str())});
    EXPECT_EQ(std::string(gui.getPresetHeaderName()), std::string(126, 'a'));
    EXPECT_EQ(std::string(bar().presetHeaderName), std::string(126, 'a'));
    EXPECT_EQ(std::string(view().nameText, strnlen(view().nameText, 128)), std::string(126, 'a'));
}

TEST_F(ReplyDispatch, LoadFailuresShowTheirBoxesInOrder)
{
    const std::vector<int> ids = {ReplyId::presetWrongHeader, ReplyId::presetZipMissing,
                                  ReplyId::presetXmlMissing, ReplyId::presetFolderMissing};
    std::vector<PostedCommand*> batch;
    for (int id : ids)
        batch.push_back(reply(id));
    dispatch(batch);
    ASSERT_EQ(dialogs.pendingCount(), 4);
    const auto& asked = dialogs.asked();
    for (const auto& r : asked)
    {
        EXPECT_EQ(r.kind, AsyncDialogs::Kind::message);
        EXPECT_EQ(r.title, "Failed to Load...");
    }
    EXPECT_EQ(asked[0].text, "Could not load Preset...(error 1)");
    EXPECT_EQ(asked[1].text, "Could not load Preset...(error 5)");
    EXPECT_EQ(asked[2].text, "There was an error loading this file, it could be a permission "
                             "problem, please check your permissions.(error 6)");
    EXPECT_EQ(asked[3].text,
              "There was an error saving this file, output folder doesn't exist.(error 7)");
}

// An export that missed the desktop: the error 7 box only when it was not written; a take that
// went to the fallback folder says where it is.
TEST_F(ReplyDispatch, AnExportInTheFallbackFolderSaysWhereItWent)
{
    const juce::File fallback("/appdata/QELM/QELM Corvane/Exports");
    gui.setExportFallbackFolder(fallback);
    dispatch({reply(ReplyId::presetFolderMissing, {ReplyId::exportWrittenToFallback}),
              reply(ReplyId::presetFolderMissing, {ReplyId::exportNotWritten})});
    ASSERT_EQ(dialogs.asked().size(), 2u);
    const auto& elsewhere = dialogs.asked()[0];
    EXPECT_TRUE(elsewhere.text.contains(fallback.getFullPathName())) << elsewhere.text;
    EXPECT_FALSE(elsewhere.text.contains("error")) << elsewhere.text;
    EXPECT_EQ(dialogs.asked()[1].text,
              "There was an error saving this file, output folder doesn't exist.(error 7)");
}

TEST_F(ReplyDispatch, RepliesWithoutActionStayLiveAndOthersAreConsumed)
{
    const auto live = dispatch(
        {reply(ReplyId::unposted515), reply(ReplyId::presetBadPath), reply(ReplyId::presetTooShort),
         reply(540), reply(ReplyId::relayout), reply(ReplyId::libraryShapeChanged), reply(549)});
    EXPECT_EQ(live, (std::vector<int>{1, 1, 1, 0, 0, 1, 1}));
}

TEST_F(ReplyDispatch, GeneratorStateOpensTheShapeEditor)
{
    curve().model.undoShape = std::make_unique<EditableShape>();
    curve().zoom = 3.0f;
    // A block selection, its ghost and a stroke left over from the generator shown before.
    CurveEditorModel& m = curve().model;
    m.selectionStart = 0.25f;
    m.selectionEnd = 0.5f;
    m.selectionZone = CurveEditorModel::zoneMove;
    m.selectionGhostFade = 1.0f;
    m.moveIndicatorH = m.startMarkerDrag = m.pencilStroke = true;
    auto* r = withGenerator(reply(ReplyId::generatorState, {11, 12}, {0.6f, 0.8f}),
                            generatorWithLibrary(3, 0));
    dispatchOne(r);
    ASSERT_NE(gui.editedGenerator(), nullptr);
    EXPECT_EQ(gui.editedGenerator()->getLibrarySize(), 3);
    EXPECT_EQ(shapes().boundGenerator(), gui.editedGenerator());
    EXPECT_EQ(curve().noteBase, 12);
    EXPECT_EQ(m.selectionStart, 0.0f);
    EXPECT_EQ(m.selectionEnd, 0.0f);
    EXPECT_EQ(m.selectionZone, 0);
    EXPECT_EQ(m.selectionGhostFade, 0.0f);
    EXPECT_FALSE(m.moveIndicatorH || m.startMarkerDrag || m.pencilStroke);
    EXPECT_EQ(shapes().curveWidthShare, 0.8f); // mode 0 takes the second share
    EXPECT_EQ(curve().zoom, 1.0f);
    EXPECT_EQ(curve().model.undoShape, nullptr);
    EXPECT_TRUE(shapes().isVisible());
    EXPECT_FALSE(view().isVisible());
    EXPECT_FALSE(bar().isEnabled());

    openShapeEditorOn(generatorWithLibrary(1, 2));
    EXPECT_EQ(shapes().curveWidthShare, 0.0f); // the other modes take the first (0 here)

    // Closing the selection hides it again and clears the element flashes.
    dispatchOne(nodeViews(2));
    element(1).flash = 1.0f;
    dispatchOne(reply(ReplyId::selectionEnded));
    EXPECT_FALSE(shapes().isVisible());
    EXPECT_TRUE(view().isVisible());
    EXPECT_EQ(element(1).flash, 0.0f);
}

TEST_F(ReplyDispatch, GeneratorCopyReplacesOnlyTheGeneratorWhileTheEditorShows)
{
    openShapeEditorOn(generatorWithLibrary(2, 0));
    curve().noteBase = 5;
    dispatchOne(withGenerator(reply(ReplyId::generatorCopy), generatorWithLibrary(4, 0)));
    EXPECT_EQ(gui.editedGenerator()->getLibrarySize(), 4);
    EXPECT_EQ(shapes().boundGenerator(), gui.editedGenerator());
    EXPECT_EQ(curve().noteBase, 5) << "only the binding reply sets the note base";
    EXPECT_TRUE(shapes().isVisible());
}

TEST_F(ReplyDispatch, LibraryShapeCopyReplacesOnlyShapesInsideTheLibrary)
{
    openShapeEditorOn(generatorWithLibrary(2, 0));
    for (int k : {-1, 2})
        EXPECT_EQ(dispatchOne(withShape(reply(ReplyId::libraryShapeCopy, {k}), lineShape(9.0f))),
                  0);
    EXPECT_EQ(gui.editedGenerator()->getLibrarySize(), 2);
    EXPECT_EQ(gui.editedGenerator()->library[0]->SP, 1.0f);
    EXPECT_EQ(gui.editedGenerator()->library[1]->SP, 2.0f);

    dispatchOne(withShape(reply(ReplyId::libraryShapeCopy, {1}), lineShape(9.0f)));
    EXPECT_EQ(gui.editedGenerator()->library[1]->SP, 9.0f);

    // SP values: in range only, and the shown shape's own copy when it is the current one.
    dispatch({reply(ReplyId::shapeSpSet, {0}, {4.0f}), reply(ReplyId::shapeSpSet, {5}, {6.0f})});
    EXPECT_EQ(gui.editedGenerator()->library[0]->SP, 4.0f);
    ASSERT_NE(curve().model.currentShape, nullptr);
    EXPECT_EQ(curve().model.currentShape->SP, 4.0f);
}

TEST_F(ReplyDispatch, CurrentShapeAndMorphRepliesSteerTheMorphView)
{
    openShapeEditorOn(generatorWithLibrary(3, 0));
    const CurveEditorModel& m = curve().model;
    // Taken in repaired: its end pinned at x = 1 and its points inside the unit square.
    auto raw = lineShape(7.0f);
    raw->segments[0].set(0.0f, 0.0f, 0.5f, 0.5f, 0.75f, 1.5f);
    dispatchOne(withShape(reply(ReplyId::currentShape), std::move(raw)));
    EXPECT_TRUE(m.morphViewActive);
    EXPECT_EQ(m.morphViewShape->SP, 7.0f);
    ASSERT_EQ(m.morphViewShape->getNumNodes(), 1);
    EXPECT_EQ(m.morphViewShape->node(0).x1, 1.0f);
    EXPECT_EQ(m.morphViewShape->node(0).y1, 1.0f);
    EXPECT_NE(m.currentShape->SP, 7.0f) << "the edited shape stays as it was";
    for (int clearing : {ReplyId::morphChangeBegan, ReplyId::morphChangeEnded, ReplyId::currentShape})
    {
        SCOPED_TRACE(clearing);
        dispatchOne(withShape(reply(ReplyId::currentShape), lineShape(7.0f)));
        ASSERT_TRUE(m.morphViewActive);
        dispatchOne(reply(clearing)); // the last: a current shape without one
        EXPECT_FALSE(m.morphViewActive);
    }

    // The shape index selects the library shape shown in the curve editor, and the Morph knob
    // follows it. It also answers a follow-mode panel's request for a shape, which may then ask
    // again; a selection does not.
    auto& control = shapes().toolPanel()->control;
    toolpanel::Output out;
    control.poll({}, 0, 2, false, out);
    ASSERT_TRUE(control.waitingForSelection());
    dispatchOne(reply(ReplyId::shapeSelection, {}, {0.5f}));
    EXPECT_EQ(shapes().currentShapeIndex, 1);
    EXPECT_TRUE(control.waitingForSelection());
    dispatchOne(reply(ReplyId::shapeIndex, {}, {1.0f}));
    EXPECT_EQ(shapes().currentShapeIndex, 2);
    EXPECT_EQ(curve().model.currentShape->SP, 3.0f);
    EXPECT_EQ(shapes().toolPanel()->knobHolders[4]->knobValue.value, 1.0f);
    EXPECT_FALSE(control.waitingForSelection());
}

TEST_F(ReplyDispatch, ShapeEditorPanelsAndSettings)
{
    openShapeEditorOn(generatorWithLibrary(1, 0));
    auto* snapshot = new EditSnapshotPayload();
    snapshot->snapshot.slotValues[3] = 0.4f;
    auto* run = reply(ReplyId::editSnapshot);
    run->object = payloadObject(snapshot);
    dispatch(
        {reply(ReplyId::blockEditMode), reply(ReplyId::generatorMode, {2}),
         reply(ReplyId::libraryEdited), run, withText(reply(ReplyId::generatorInfo), "Shape saved"),
         reply(ReplyId::preferenceWritten, {7, 1}), reply(ReplyId::preferenceWritten, {8, 1})});
    auto& props = *shapes().toolPanel();
    EXPECT_EQ(props.control.editTool, toolpanel::EditTool::blockSelect);
    EXPECT_EQ(gui.editedGenerator()->data.SG_MODE, 2);
    // A sequence generator shows the library strip and the Morph knob, which FLW hides.
    EXPECT_TRUE(props.shapeStrip->isVisible());
    EXPECT_TRUE(props.knobHolders[4]->isVisible());
    EXPECT_EQ(shapes().curveChanges, 1);
    EXPECT_EQ(shapes().runState.slotValues[3], 0.4f);
    EXPECT_EQ(props.label.message, "Shape saved");
    EXPECT_EQ(props.label.messageLevel, VEXO_SG_EDITOR_PROPS_LABEL::shownLevel);
    EXPECT_TRUE(shapes().setting(7));
    EXPECT_TRUE(view().setting(7));
    EXPECT_EQ(shapes().restartNotices, 1); // the latency switch, changed by the user

    view().frameRequest = false;
    dispatchOne(reply(ReplyId::tick));
    EXPECT_TRUE(curve().frameRequest);
    EXPECT_FALSE(view().frameRequest); // hidden behind the shape editor
}

// Every id that carries a payload or a generator does nothing without it: consumed, freed,
// never dereferenced.
TEST_F(ReplyDispatch, MissingPayloadsAreConsumedWithoutEffect)
{
    auto* before = gui.editedGenerator();
    const auto live = dispatch(
        {reply(ReplyId::valueReport), reply(ReplyId::nodeViews), reply(ReplyId::viewShape),
         reply(ReplyId::spectrum, {1}), reply(ReplyId::generatorState, {1, 1}, {0.5f, 0.5f}),
         reply(ReplyId::generatorCopy), reply(ReplyId::libraryShapeCopy, {0}),
         reply(ReplyId::editSnapshot), reply(ReplyId::generatorInfo),
         reply(ReplyId::parameterText, {0, 0})});
    for (int l : live)
        EXPECT_EQ(l, 0);
    EXPECT_EQ(gui.editedGenerator(), before);
    EXPECT_FALSE(shapes().isVisible());
    EXPECT_EQ(view().getNumElements(), 0);
    EXPECT_FALSE(view().freezeFlag);
    EXPECT_EQ(view().renderQueue().pop(), nullptr);
}

} // namespace
