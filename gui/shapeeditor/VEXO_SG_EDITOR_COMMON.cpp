/*
 * Joins the curve editor, the tool panel and the shape library in one component and shows either
 * the first two or the library. The children report through handleCommandMessage(), which runs
 * curve commands on the curve's model, hands tool and grid changes back to the panel and sends
 * shape edits to the processor as posted commands. All of this works on the generator set by
 * bindShapeGenerator(), and most actions do nothing without one. In the other direction,
 * updateRunState() copies play positions and slot values from a snapshot into the curve and the
 * panel. shownPage is the shared switch that resized() and paint() read.
 */
#include "gui/shapeeditor/VEXO_SG_EDITOR_COMMON.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/ShapeFiles.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/ShapeEditorUtilities.h"
#include "gui/shapeeditor/ShapeOperations.h"
#include "gui/shapeeditor/ShapePanelIds.h"
#include "gui/shapeeditor/ShapeWindowFiles.h"
#include "gui/shapeeditor/ShapeWindowLayout.h"
#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiCommandIds.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/engine/NodeViewState.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint8_t kGuiCommand = 1;
constexpr juce::uint32 kLineColour = 0xff555555;

// The ranges rest on the numeric order of the ids, so an id added between two bounds is routed
// too. handleCommandMessage() asks this first, which means that a case in its switch for such an
// id would never run.
bool routedToCurveEditor(int id)
{
    using namespace GuiCommandId;
    return (id >= toolPointEditor && id <= snapOff) ||
           (id >= actionSmooth && id <= actionFlipVertical) || id == actionChopGridX ||
           (id >= actionRandomReorder && id <= actionRollRight);
}
} // namespace

VEXO_SG_EDITOR_COMMON::VEXO_SG_EDITOR_COMMON()
    : curve(std::make_unique<VEXO_SG_EDITOR_CURVE_GL>()),
      props(std::make_unique<VEXO_SG_EDITOR_PROPS>(nullptr)),
      load(std::make_unique<VEXO_SG_EDITOR_LOAD>(nullptr, 0, 0, 0, 0, nullptr))
{
    // An opaque component must cover its whole area, which paint() does by filling with black
    // before anything else.
    setOpaque(true);
    addAndMakeVisible(*curve);
    addAndMakeVisible(*props);
    // Added without being made visible, because the tool page comes first; resized() shows it on
    // the library page.
    addChildComponent(*load);
}

VEXO_SG_EDITOR_COMMON::~VEXO_SG_EDITOR_COMMON() = default;

void VEXO_SG_EDITOR_COMMON::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w == 0 || h == 0)
        return;
    g.fillAll(juce::Colours::black);
    if (shownPage == Page::library)
        return;
    // The lines follow the same width share as resized(). With a width of 1000 and a share of 0.7
    // the split is at 700, and the bottom line starts two pixels before it. The right edge is
    // drawn only over the lowest tenth of the height.
    const int split = juce::roundToInt(float(w) * curveWidthShare);
    g.setColour(juce::Colour(kLineColour));
    g.drawHorizontalLine(h - 1, float(split - 2), float(w));
    g.drawVerticalLine(split, 0.0f, float(h - 1));
    g.drawVerticalLine(w - 1, float(juce::roundToInt(0.9f * float(h))), float(h - 1));
}

// Also applies a page change: openLibrary() and closeLibrary() set shownPage and then call this to
// swap the children. At zero width or height nothing is swapped until the next call with a real
// size.
void VEXO_SG_EDITOR_COMMON::resized()
{
    if (getWidth() == 0 || getHeight() == 0)
        return;
    const shapewindow::Layout l = shapewindow::layout(getWidth(), getHeight(), curveWidthShare);
    const bool library = shownPage == Page::library;
    curve->setBounds(l.curveEditor);
    curve->setVisible(!library);
    props->setBounds(l.toolPanel);
    props->setVisible(!library);
    load->setBounds(l.library);
    load->setVisible(library);
    load->setEnabled(library);
}

void VEXO_SG_EDITOR_COMMON::setFolders(const AppFolders& f)
{
    folders = f;
    load->setFolders(f);
}

void VEXO_SG_EDITOR_COMMON::flashCurve()
{
    CurveEditorModel& m = curve->model;
    if (m.currentShape == nullptr)
        return;
    shapeedit::setHighlights(*m.currentShape, 1.0f);
    m.flashPending = true;
}

void VEXO_SG_EDITOR_COMMON::sendEditedShape()
{
    if (generator == nullptr)
        return;
    // The index is worked out again from the morph input instead of trusting the last selection,
    // and an empty library gives 0.
    const int n = generator->getLibrarySize();
    currentShapeIndex =
        n > 0 ? quantizeChoiceIndex(generator->data.SGC_GUI_CURRENT_IN[SGC_MORPH], n) : 0;
    if (curve->model.currentShape == nullptr)
        return;
    // The payload gets its own copy of the shape, so further drawing in the curve editor cannot
    // change what was posted; later edits need another shapeEdited message.
    postRefInt(
        kGuiCommand, CommandId::setEditedShape, addressOf(*generator), currentShapeIndex,
        payloadObject(new ShapePayload(std::make_unique<Shape>(*curve->model.currentShape))));
}

void VEXO_SG_EDITOR_COMMON::copyToClipboard()
{
    CurveEditorModel& m = curve->model;
    const auto range = shapewindow::editRange(m.blockSelect, m.selectionStart, m.selectionEnd);
    // Everything copyPart() and writeClipboard() need is checked before the ghost is shown, so a
    // copy that cannot happen leaves no mark on the curve.
    if (!range || m.currentShape == nullptr || generator == nullptr || m.curveTable == nullptr)
        return;
    m.showSelectionGhost(range->start, range->end);
    const auto part = shapewindow::copyPart(*m.currentShape, *range, *m.curveTable);
    shapewindow::writeClipboard(*generator, *part, folders.shapesFolder());
}

void VEXO_SG_EDITOR_COMMON::pasteFromClipboard()
{
    CurveEditorModel& m = curve->model;
    const std::unique_ptr<Shape> clip = pasteShapeFromClipboard(folders.shapesFolder());
    if (clip == nullptr || m.currentShape == nullptr || m.curveTable == nullptr)
        return;
    // Taken before pasteInto() changes the shape in place; this copy is what undoSwap() brings
    // back.
    m.undoShape = std::make_unique<EditableShape>(*m.currentShape);
    const auto range = shapewindow::editRange(m.blockSelect, m.selectionStart, m.selectionEnd);
    if (!range)
        return;
    m.showSelectionGhost(range->start, range->end);
    shapewindow::pasteInto(*m.currentShape, *clip, *range, *m.curveTable);
    m.flashPending = true;
    m.applySelectionRange();
    m.highlightPending = 1.0f;
    m.shapeDirty = 1;
    m.rebuildSnapLists(false);
}

void VEXO_SG_EDITOR_COMMON::saveMorphShapes()
{
    if (generator == nullptr || generator->getLibrarySize() == 0)
        return;
    // The set goes to the folder of the generator's mode, stamped by the injected clock when there
    // is one and by the system time otherwise.
    const juce::File folder = shapewindow::shapeFolderForMode(folders, generator->data.SG_MODE);
    shapewindow::saveMorphSet(*generator, folder, clock ? clock() : juce::Time::getCurrentTime());
    flashCurve();
    // The library is not read again here; the next openLibrary() sees the flag and does it once,
    // however many sets were saved in between.
    libraryStale = true;
}

void VEXO_SG_EDITOR_COMMON::chopAllShapes()
{
    if (generator == nullptr)
        return;
    const int segments = generator->data.SG_GRID_X;
    std::vector<std::unique_ptr<Shape>> shapes = shapewindow::shapesThroughFileForm(*generator);
    // The position in the list is the library index, so a null entry is skipped without moving the
    // others: with entry 1 null, 0 and 2 are still posted as 0 and 2. Each shape is moved into its
    // post and the list must not be read afterwards.
    for (size_t i = 0; i < shapes.size(); ++i)
        if (shapes[i] != nullptr)
            postReplaceLibraryShape(*this, addressOf(*generator), int(i), segments,
                                    std::move(shapes[i]));
}

void VEXO_SG_EDITOR_COMMON::undoSwap()
{
    CurveEditorModel& m = curve->model;
    if (m.undoShape == nullptr)
        return;
    // Swapping instead of copying makes a second call a redo: with A shown and B kept, the first
    // call shows B and keeps A, the next shows A again. The repair and the highlight must follow
    // the swap, as they are meant for the shape that is now current.
    std::swap(m.currentShape, m.undoShape);
    m.shapeDirty = 1;
    m.currentShape->repair(false);
    shapeedit::setHighlights(*m.currentShape, 1.0f);
    m.flashPending = true;
}

void VEXO_SG_EDITOR_COMMON::openLibrary()
{
    if (shownPage == Page::library)
        return;
    // Set before resized() and repaint(), which read it to choose the children and the background.
    // It also makes a second open request return at once.
    shownPage = Page::library;
    if (libraryStale)
    {
        load->reloadLibrary();
        libraryStale = false;
    }
    props->setLibraryMode(true);
    // Posted even with no generator bound, in which case the zero address stands in for it.
    postInt(kGuiCommand, CommandId::copyGenerator,
            generator != nullptr ? addressOf(*generator) : GeneratorAddress::zero(), 0);
    props->setVisible(false);
    resized();
    repaint();
}

// The two callers differ in `reselect`: the browser's own close asks the processor to select
// again, while closing the editor from the library page does not. The library is hidden by
// resized(), so shownPage must change first.
void VEXO_SG_EDITOR_COMMON::closeLibrary(bool reselect)
{
    props->setLibraryMode(false);
    if (reselect)
        postCommandId(CommandId::reselect);
    shownPage = Page::tools;
    resized();
    repaint();
}

void VEXO_SG_EDITOR_COMMON::handleCommandMessage(int id)
{
    CurveEditorModel& m = curve->model;
    if (routedToCurveEditor(id))
    {
        m.runCommand(id);
        // Read after the command has run, since the command may have changed the edit mode; the
        // thumbnails are selectable only in block select.
        props->setThumbnailSelectMode(m.editMode == CurveEditorModel::blockSelectMode);
        return;
    }
    switch (id)
    {
    case GuiCommandId::shapeEditorClosed:
        // Closing works in two steps: from the library page it only returns to the tools, and from
        // the tools page the request goes up to the parent.
        if (shownPage == Page::library)
            closeLibrary(false);
        else if (auto* parent = getParentComponent())
            parent->postCommandMessage(GuiCommandId::shapeEditorClosed);
        break;
    case PanelId::curveRightReleased:
        // A right click in the curve switches between two tools: with the point editor lit it
        // chooses block select, and from any other tool it returns to the point editor. Going
        // through the panel keeps its lit buttons in step.
        props->handleCommandMessage(props->toolButtons[tools::pointEditor]->state != 0
                                        ? GuiCommandId::blockSelectTool
                                        : GuiCommandId::toolPointEditor);
        break;
    case GuiCommandId::shapeEdited:
        sendEditedShape();
        break;
    case PanelId::wheelUp:
        props->handleCommandMessage(GuiCommandId::gridXUp);
        break;
    case PanelId::wheelDown:
        props->handleCommandMessage(GuiCommandId::gridXDown);
        break;
    case PanelId::gridChanged:
        m.wheelAccumulator = 0.5f;
        break;
    case GuiCommandId::randomToolHover:
    case GuiCommandId::clipboardToolHover:
        // Hovering gives a hint only in the point editor and in block select; with a pencil it
        // turns the hint off.
        curve->panelHint = m.editMode == CurveEditorModel::pointEditor ||
                           m.editMode == CurveEditorModel::blockSelectMode;
        break;
    case GuiCommandId::toolLeft:
        curve->panelHint = false;
        break;
    case GuiCommandId::copyShape:
        copyToClipboard();
        break;
    case GuiCommandId::pasteShape:
        pasteFromClipboard();
        break;
    case GuiCommandId::loadMorphShape:
        openLibrary();
        break;
    case GuiCommandId::undoShape:
        undoSwap();
        break;
    case PanelId::hoveredActionChanged:
        curve->hoveredTool = props->control.hoveredActionIndex;
        // hoveredTool follows the pointer down to -1, but captionTool keeps the last real tool, so
        // leaving the buttons does not wipe it. Only a change of caption repaints.
        if (curve->hoveredTool != curve->captionTool && curve->hoveredTool >= 0)
        {
            curve->captionTool = curve->hoveredTool;
            curve->repaint();
        }
        break;
    case GuiCommandId::morphFilesDeleted:
        load->reloadLibrary();
        break;
    case GuiCommandId::saveMorphShape:
        saveMorphShapes();
        break;
    case GuiCommandId::chopAllShapes:
        chopAllShapes();
        break;
    case GuiCommandId::blockSelectEntered:
        props->setTemporaryBlockSelect(id);
        props->setThumbnailSelectMode(true);
        break;
    case GuiCommandId::rateHintShow:
        props->setValueDisplay(true, m.rateHintValue);
        break;
    case GuiCommandId::rateHintHide:
        props->setValueDisplay(false, 0.0f);
        break;
    case GuiCommandId::editStateChanged:
        props->setHelpForMode(m.editState);
        break;
    case PanelId::shapeAdded:
        curve->fades.panelHint = 1.0f;
        break;
    case PanelId::browserClosed:
        closeLibrary(true);
        break;
    default:
        break;
    }
}

// The pointer is stored and read by later calls, so the generator must stay alive until another
// one, or null, is bound. The panel is told about null too, while the library is given only a real
// generator.
void VEXO_SG_EDITOR_COMMON::bindShapeGenerator(ShapeGenerator* g)
{
    generator = g;
    if (g != nullptr && load != nullptr)
        load->bindGenerator(*g);
    if (props != nullptr)
        props->applyShapeGeneratorState(g);
    selectShape();
}

void VEXO_SG_EDITOR_COMMON::selectShape()
{
    if (generator == nullptr)
        return;
    const int n = generator->getLibrarySize();
    // The index is held to n - 1, so it stays inside the library at the top of the morph range;
    // with one shape or none it is 0 without asking the quantizer.
    const int k =
        n > 1
            ? std::min(quantizeChoiceIndex(generator->data.SGC_GUI_CURRENT_IN[SGC_MORPH], n), n - 1)
            : 0;
    // The undo copy does not cross shapes, nor does a run of SMOOTH presses.
    if (k != currentShapeIndex)
        curve->model.dropUndo();
    currentShapeIndex = k;
    curve->model.smoothRepeatCount = -1;
    // The curve is bound again even when the index has not changed, so a call also picks up new
    // content in the same slot.
    curve->bindGenerator(*generator);
    if (load != nullptr && load->libraryColumn != nullptr)
    {
        load->libraryColumn->resized();
        load->libraryColumn->repaint();
    }
    if (props != nullptr)
        props->refreshMorphPosition();
}

// The curve editor mirrors the play position its mode shows: mode 0 the point on the shape,
// wrapped by the shape's start and speed; modes 1 and 2 a cursor at the unwrapped position while
// the host plays. The knobs take the slot values.
void VEXO_SG_EDITOR_COMMON::updateRunState(const EditSnapshot& snapshot)
{
    runState = snapshot;
    const float in = snapshot.positions[0], out = snapshot.positions[1],
                follow = snapshot.positions[2];
    if (curve != nullptr && generator != nullptr)
    {
        VEXO_SG_EDITOR_CURVE_GL& c = *curve;
        switch (generator->data.SG_MODE)
        {
        case 0:
        {
            c.runBarValue = follow;
            c.runPhase = in;
            c.runValue = out;
            // A dynamic shape is played up to its input position, unwrapped.
            c.dynamicRunValue = in;
            c.runScale = 1.0f;
            const EditableShape& shape = *c.model.currentShape;
            // With speed 1 and start 0 the phase stays as received, so a position of exactly 1 is
            // not wrapped to 0. Otherwise only the fraction counts: start 0.25, speed 1 and
            // position 0.9 give 3.15, hence 0.15, and the added 2 drops out.
            if (shape.SP != 1.0f || shape.ST != 0.0f)
            {
                const float t = shape.ST + 2.0f + shape.SP * in;
                c.runPhase = std::clamp(t - std::floor(t), 0.0f, 1.0f);
            }
            break;
        }
        case 1:
        case 2:
            c.runCursorPhase = in;
            c.runBarValue = follow;
            c.runCursorShown = snapshot.playing;
            break;
        // Any other mode leaves the curve's earlier values standing.
        default:
            break;
        }
    }
    // Outside the generator check, so the knobs follow the snapshot in every mode and also with
    // nothing bound.
    if (props != nullptr)
        props->applyRunValues(snapshot.slotValues, snapshot.slotValuesCopy);
}

void VEXO_SG_EDITOR_COMMON::applySetting(int index, bool value, bool notify)
{
    if (index < 0 || index >= 12)
        return;
    // All twelve settings are stored, but only the five named below act at once on this window;
    // index 5, for example, is just remembered.
    settings[size_t(index)] = value;
    constexpr int kAllowEscape = 0, kOpenGlFast = 1, kShowClicks = 3, kMouseWheel = 7, kLatency = 8;
    switch (index)
    {
    case kAllowEscape:
        props->control.escEnabled = value;
        break;
    case kOpenGlFast:
        curve->continuousRepaint = value;
        curve->continuousRepaintChanged = true;
        break;
    case kShowClicks:
        curve->showClicks = value;
        break;
    case kMouseWheel:
        for (auto& holder : props->knobHolders)
            holder->knob.wheelEnabled = value;
        break;
    case kLatency:
        // The latency switch takes effect when the host reloads the plug-in; only a user's
        // change says so.
        if (notify)
        {
            // Counts only the notices actually raised, so applying the setting with `notify` false
            // leaves it unchanged.
            ++restartNotices;
            AsyncDialogs::showMessage(this, "QELM Corvane need restart.",
                                      "Changing QELM Corvane latency compensation requires a "
                                      "restart.\n\nPlease save your project and reload it to "
                                      "activate changes.");
        }
        break;
    default:
        break;
    }
}
