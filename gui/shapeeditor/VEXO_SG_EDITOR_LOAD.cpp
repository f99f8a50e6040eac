/*
 * Shows built-in waveforms and morph sets as a grid of thumbnails and turns gestures on them into
 * commands posted for the bound generator. Gestures arrive as integer ids in handleCommandMessage:
 * a press starts a drag whose source carries the ids for a drop, and a drop or double-click id
 * posts a copy of the shape or set. bindGenerator has to run before reloadLibrary, because it sets
 * the mode that selects the folder. A timer drives the drag animation and the deferred filling of
 * the column, while a countdown stepped in paint ends with a message to the parent.
 */
#include "gui/shapeeditor/VEXO_SG_EDITOR_LOAD.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/BuiltInWaveforms.h"
#include "gui/shapeeditor/ShapeEditorUtilities.h"
#include "gui/shapeeditor/ShapeLibraryFolder.h"
#include "gui/shapeeditor/ShapePanelIds.h"
#include "gui/shapeeditor/ShapeWindowFiles.h"
#include "gui/shapeeditor/VEXO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/shell/FontTable.h"
#include "gui/shell/GuiClock.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/engine/NodeViewState.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint8_t kGuiCommand = 1;
constexpr int kMaxLibrary = librarylayout::kLibrarySlots;
// handleCommandMessage walks libraryThumbnails up to kMaxLibrary, so the array must have at least
// that many slots.
static_assert(kMaxLibrary == LibraryThumbnailColumn::kSlots, "one column slot per library slot");
constexpr juce::uint32 kClosingFill = 0xff000000;
constexpr juce::uint32 kBackground = 0xff282828;
constexpr juce::uint32 kHint = 0xff808080;
constexpr juce::uint32 kTitle = 0xffd3d3d3;
constexpr juce::uint32 kHeader = 0xffb5b5b5;
constexpr int kArrowCount = 13;

std::unique_ptr<VEXO_SHAPE_PREVIEW_CONTAINER> makeThumbnail(ShapeGenerator* g, GeneratorAddress a,
                                                            int index, CurveTable* table)
{
    return std::make_unique<VEXO_SHAPE_PREVIEW_CONTAINER>(g, a.rk, a.lv, a.fx, a.sg, index, table);
}

// Gives a thumbnail three ids, one in each of three consecutive ranges of idRange values.
// handleCommandMessage splits an id with / and % idRange, so base has to be a multiple of idRange
// and position has to stay below it: position 3 in the second range is base + idRange + 3, which
// leaves remainder 3.
void makeInteractive(VEXO_SHAPE_PREVIEW_CONTAINER& t, int base, int position)
{
    t.interactive = true;
    t.setInterceptsMouseClicks(true, true);
    t.pressId = base + position;
    t.dropId = base + PanelId::idRange + position;
    t.doubleClickId = base + 2 * PanelId::idRange + position;
}

// The top argument is a fraction of the height, not a pixel position. In a 400 by 400 browser with
// top = 0.5 the box lies at x = 2, y = 202 and is 50 wide and 12 high; t = 12 then gives a corner
// radius of 1.5 and a font height of 10.8.
void drawHeader(juce::Graphics& g, const char* text, float w, float h, float top)
{
    const int t = juce::roundToInt(0.03f * h);
    const juce::Rectangle<float> box(0.005f * w, (top + 0.005f) * h, 0.125f * w, 0.03f * h);
    g.setColour(juce::Colour(kHeader));
    g.fillRoundedRectangle(box, float(t) / 8.0f);
    g.setColour(juce::Colours::black);
    g.setFont(FontTable::font("Tahoma", 0.9f * float(t)));
    g.drawText(text, juce::Rectangle<float>(0.01f * w, box.getY(), 0.125f * w, 0.03f * h),
               juce::Justification::centredLeft, false);
}
} // namespace

VEXO_SG_EDITOR_LOAD::VEXO_SG_EDITOR_LOAD(ShapeGenerator* generator, int id0, int id1, int id2,
                                         int id3, CurveTable* table)
    : generatorAddress{id0, id1, id2, id3}, boundGenerator(generator), curveTable(table),
      modifiers(realtimeModifiers)
{
    addAndMakeVisible(prevPageArrow);
    addAndMakeVisible(nextPageArrow);
    addAndMakeVisible(closeButton);
    addAndMakeVisible(*library.column);
    // Added without being made visible: it only carries a drag's ids and attached object, and
    // startDrag gives it the bounds of the dragged thumbnail.
    addChildComponent(dragSource);
    setSize(400, 400);
    // Read before the timer starts, so that the first tick measures from here and not from zero.
    lastTickMs = GuiClock::now();
    startTimer(kTimerMs);
}

VEXO_SG_EDITOR_LOAD::~VEXO_SG_EDITOR_LOAD()
{
    // Timer is a base class, so its own destructor would run only after the thumbnail members the
    // callback uses are gone.
    stopTimer();
}

// The pointers are borrowed: they last only until the owning list is cleared, as reloadLibrary
// does.
std::vector<VEXO_SHAPE_PREVIEW_CONTAINER*> VEXO_SG_EDITOR_LOAD::listOf(
    const std::vector<std::unique_ptr<VEXO_SHAPE_PREVIEW_CONTAINER>>& list) const
{
    std::vector<VEXO_SHAPE_PREVIEW_CONTAINER*> out;
    for (const auto& t : list)
        out.push_back(t.get());
    return out;
}

void VEXO_SG_EDITOR_LOAD::bindGenerator(ShapeGenerator& generator)
{
    // Address and mode are set together with the pointer, before the column is filled and the
    // thumbnails are rebound with them. The grid is not read from disk again here, so a change of
    // mode reaches it only through reloadLibrary.
    boundGenerator = &generator;
    generatorAddress = addressOf(generator);
    generatorMode = generator.data.SG_MODE;

    // Every pointer to the previous generator goes here: the column's items, the ten library
    // thumbnails, and (through the rebinding below) the lists.
    library.rebuild(*this);
    // The closing branch of paint hides this button, so a new binding has to bring it back.
    closeButton.setVisible(true);
    if (isShowing())
        fillLibraryColumn();

    rebindThumbnails(listOf(builtInThumbnails), generator, false);
    rebindThumbnails(listOf(fileThumbnails), generator, true);
    rebindThumbnails(listOf(morphThumbnails), generator, true);
    resized();
}

// The column's thumbnails are made when the browser shows: the window binds every generator the
// user selects, and most bindings never open the browser.
void VEXO_SG_EDITOR_LOAD::fillLibraryColumn()
{
    if (library.fill(boundGenerator, generatorAddress, curveTable))
        resized();
}

void VEXO_SG_EDITOR_LOAD::visibilityChanged()
{
    // JUCE calls this for a change of the component's own flag, not for that of a parent. The
    // timer repeats the test to catch a browser that starts showing because its parent does.
    if (isShowing() && library.pending)
        fillLibraryColumn();
}

juce::File VEXO_SG_EDITOR_LOAD::shapeFolder() const
{
    return shapewindow::shapeFolderForMode(folders, generatorMode);
}

void VEXO_SG_EDITOR_LOAD::reloadLibrary()
{
    // Destroying a thumbnail also removes it from the child list. Pointers obtained from listOf,
    // and a morph set attached to dragSource, end with the thumbnails cleared here.
    builtInThumbnails.clear();
    fileThumbnails.clear();
    morphThumbnails.clear();

    for (int i = 0; i < builtinwave::kCount; ++i)
    {
        auto t = makeThumbnail(boundGenerator, generatorAddress, i, curveTable);
        makeInteractive(*t, PanelId::builtInPressed, i);
        t->setShape(builtinwave::make(i));
        addAndMakeVisible(*t);
        builtInThumbnails.push_back(std::move(t));
    }
    builtInCount = int(builtInThumbnails.size());

    std::vector<ShapeFileEntry> files = loadShapeFolder(shapeFolder());
    for (size_t k = 0; k < files.size(); ++k)
    {
        auto t = makeThumbnail(boundGenerator, generatorAddress, int(k), curveTable);
        // These ids lie in the morph range, and handleCommandMessage looks them up in
        // morphThumbnails, not in this list. File thumbnails therefore have to stay hidden, as
        // addChildComponent leaves them and resized keeps them.
        makeInteractive(*t, PanelId::morphPressed, int(k));
        t->filePath = files[k].file.getFullPathName();
        t->displayName = files[k].name;
        t->setShape(*files[k].shape);
        addChildComponent(*t);
        fileThumbnails.push_back(std::move(t));
    }
    fileCount = int(fileThumbnails.size());

    // A set holds indexes into files, and its first member supplies path and name. Members 4, 5
    // and 6 give one thumbnail named after files[4] that holds three shapes.
    for (const MorphSetFiles& set : groupMorphSets(files))
    {
        const int k = int(morphThumbnails.size());
        const ShapeFileEntry& zero = files[size_t(set.members.front())];
        auto t = makeThumbnail(boundGenerator, generatorAddress, k, curveTable);
        makeInteractive(*t, PanelId::morphPressed, k);
        t->filePath = zero.file.getFullPathName();
        t->displayName = zero.name;
        // Each shape is copied because files is local and ends with this method.
        for (int m : set.members)
            t->addMorphShape(std::make_unique<Shape>(*files[size_t(m)].shape));
        t->refreshPreview();
        addAndMakeVisible(*t);
        morphThumbnails.push_back(std::move(t));
    }
    morphCount = int(morphThumbnails.size());
    // Provisional positions for a browser that has no size yet: resized returns early then and
    // leaves them in place. The height is raised to at least 1 for the same case.
    builtInTop = librarylayout::kBuiltInTop;
    filesTop = librarylayout::sectionBottom(builtInCount, builtInTop, getWidth(),
                                            std::max(1, getHeight()));
    resized();
}

void VEXO_SG_EDITOR_LOAD::resized()
{
    const int w = getWidth(), h = getHeight();
    if (w == 0 || h == 0)
        return;
    const librarylayout::Browser b = librarylayout::layout(builtInCount, morphCount, page, w, h);
    builtInTop = librarylayout::kBuiltInTop;
    filesTop = b.filesTop;
    gridFraction = b.gridFraction;
    closeButton.setBounds(b.closeButton);
    if (libraryColumn != nullptr)
        libraryColumn->setBounds(b.libraryColumn);
    prevPageArrow.setBounds(b.previousArrow);
    nextPageArrow.setBounds(b.nextArrow);
    // Stops at the shorter of the two sequences, so a thumbnail without a place keeps its old
    // bounds and visibility.
    auto place = [](std::vector<std::unique_ptr<VEXO_SHAPE_PREVIEW_CONTAINER>>& list,
                    const librarylayout::Grid& grid)
    {
        for (size_t i = 0; i < list.size() && i < grid.places.size(); ++i)
        {
            list[i]->setBounds(grid.places[i].bounds);
            list[i]->setVisible(grid.places[i].shown);
        }
    };
    place(builtInThumbnails, b.builtIns);
    place(morphThumbnails, b.morphs);
    // The page goes into the layout as a request and comes back as the answer. Storing the answer
    // keeps the previous and next commands in step with what is on screen.
    page = b.morphs.page;
    lastPage = b.morphs.lastPage;
    itemsPerPage = b.morphs.itemsPerPage;
    for (auto& t : fileThumbnails)
        t->setVisible(false);
    prevPageArrow.setVisible(b.previousShown);
    nextPageArrow.setVisible(b.nextShown);
}

void VEXO_SG_EDITOR_LOAD::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w == 0 || h == 0)
        return;
    // While closing, painting replaces the normal picture with a plain fill and hides the
    // children, which would otherwise draw over it.
    if (closing.closing())
    {
        g.fillAll(juce::Colour(kClosingFill));
        for (auto* list : {&builtInThumbnails, &fileThumbnails, &morphThumbnails})
            for (auto& t : *list)
                t->setVisible(false);
        closeButton.setVisible(false);
        if (libraryColumn != nullptr)
            libraryColumn->setVisible(false);
        // The countdown advances by painted frames, not by elapsed time, so each unfinished step
        // has to ask for another repaint.
        if (closing.paintStep())
        {
            // The message is posted, not handled at once, so the parent reacts after this paint
            // call has returned.
            if (auto* parent = getParentComponent())
                parent->postCommandMessage(PanelId::browserClosed);
        }
        else
            repaint();
        return;
    }

    const float fw = float(w), fh = float(h);
    g.fillAll(juce::Colour(kBackground));
    // The hints are never fully transparent: alpha is 0.25 at rest, 0.625 at dragFade 0.5 and 1
    // during a settled drag.
    const juce::Colour hint = juce::Colour(kHint).withAlpha(0.25f + 0.75f * dragFade);
    g.setColour(hint);
    if (libraryColumn != nullptr)
    {
        const juce::Rectangle<float> c = libraryColumn->getBounds().toFloat();
        // The frame surrounds the column at a distance of 12% of its width. A column 50 wide gives
        // a = 6, a frame 62 wide and a stroke of 3.
        const float a = 0.12f * c.getWidth();
        g.drawRoundedRectangle(c.getX() - a, c.getY() - a, std::max(c.getWidth() + 2 * a, 0.0f),
                               std::max(c.getHeight() + 2 * a, 0.0f), a, a / 2.0f);
        // Thirteen equal rows fill the height, with an arrow in the middle of each: at height 650,
        // d = 50 and the arrows sit at 25, 75 and so on. With a column 40 wide in a browser 400
        // wide, a resting arrow runs from 328.8 to 348, and a full pulse moves it left by at most
        // 6.
        const float d = fh / float(kArrowCount);
        const float offset = c.getWidth() * pulse * dragFade * 0.15f;
        for (int i = 0; i < kArrowCount; ++i)
        {
            const float y = float(i) * d + d / 2.0f;
            const juce::Line<float> line(fw - 1.78f * c.getWidth() - offset, y,
                                         fw - 1.3f * c.getWidth() - offset, y);
            juce::Path arrow;
            arrow.addArrow(line, 0.2f * d, 0.5f * d, line.getLength() / 2.0f);
            g.fillPath(arrow);
        }
    }
    const int titleH = juce::roundToInt(0.05f * fh);
    g.setColour(juce::Colour(kTitle));
    g.setFont(
        FontTable::font("Arial", float(titleH) * 0.67f, juce::Font::bold | juce::Font::italic));
    g.drawText("Drag or double-click to load", juce::Rectangle<int>(0, 0, w, titleH),
               juce::Justification::centred, false);

    // Worked out again because the text below is drawn even without a column. It swings 1.7 times
    // as far as the arrows.
    const float offset = libraryColumn != nullptr
                             ? float(libraryColumn->getWidth()) * pulse * dragFade * 0.15f
                             : 0.0f;
    const int hereH = juce::roundToInt(0.2f * fh);
    g.setColour(hint);
    g.setFont(
        FontTable::font("Arial", float(hereH) * 0.67f, juce::Font::bold | juce::Font::italic));
    g.drawText("Drag here",
               juce::Rectangle<float>(float(juce::roundToInt(0.5f * fw)) - 1.7f * offset,
                                      float(juce::roundToInt(0.7f * filesTop * fh)),
                                      float(juce::roundToInt(0.5f * fw)), float(hereH)),
               juce::Justification::centredTop, false);
    if (builtInCount >= 1)
        drawHeader(g, "Shapes", fw, fh, builtInTop);
    if (fileCount > 0)
        drawHeader(g, "Morphs", fw, fh, filesTop);
}

void VEXO_SG_EDITOR_LOAD::timerCallback()
{
    const juce::uint32 now = GuiClock::now();
    // Stands outside the test below, so that closing goes on in a disabled browser too.
    if (closing.closing())
        repaint();
    if (isShowing() && isEnabled())
    {
        if (library.pending)
            fillLibraryColumn();
        // The subtraction is unsigned, so the interval stays right when the millisecond counter
        // wraps around.
        const float dt = float(now - lastTickMs) / 1000.0f;
        if (dragActive)
        {
            // Rates are per second: a drag fades in within 0.25 s and out within about 0.33 s,
            // whatever the tick interval. A 10 ms tick adds 0.04.
            dragFade = std::min(1.0f, dragFade + 4.0f * dt);
            repaint();
        }
        else if (dragFade > 0.0f)
        {
            dragFade = std::max(0.0f, dragFade - 3.0f * dt);
            repaint();
        }
        // Swings between 0 and 1 with a period of about 2.1 s. It needs no repaint of its own,
        // since paint multiplies it by dragFade and the fade branches already repaint.
        pulseTime += 3.0f * dt;
        pulse = 0.5f + 0.5f * std::sin(pulseTime);
        const bool shift = modifiers ? modifiers().shift : false;
        if (shift != shiftShown)
        {
            shiftShown = shift;
            for (auto* list : {&builtInThumbnails, &fileThumbnails})
                for (auto& t : *list)
                    t->setPointCountShown(shift);
        }
    }
    // Updated on hidden ticks as well; otherwise the first visible tick would count the whole
    // hidden time as one step.
    lastTickMs = now;
}

// A drag offers two ids, one for a drop on an item and one for empty space. For a built-in the
// first replaces a shape and the second appends one; a morph passes the same id twice. dragActive
// stays set until the thumbnailReleased message.
void VEXO_SG_EDITOR_LOAD::startDrag(VEXO_SHAPE_PREVIEW_CONTAINER& thumbnail, int onItem,
                                    int onEmpty, void* set)
{
    dragSource.onItem = onItem;
    dragSource.onEmpty = onEmpty;
    // Borrowed from the thumbnail, which has to outlive the drag.
    dragSource.attached = set;
    dragSource.setBounds(thumbnail.getBounds());
    const juce::Image image = thumbnail.createComponentSnapshot(thumbnail.getLocalBounds());
    startDragging(kDragDescription, &dragSource, juce::ScaledImage(image), false);
    dragActive = true;
    dragFade = pulseTime = pulse = 0.0f;
}

// The library shape a drop on a column item replaces: the item under the drop, carried by the
// column, so that it does not hang on the processor having answered the hover's selection.
int VEXO_SG_EDITOR_LOAD::libraryTargetIndex() const
{
    // The drop target has to lie within both the column and the generator's library, whose sizes
    // are read separately. Without a usable target the shape selected by the morph value is taken.
    const int size = boundGenerator != nullptr ? boundGenerator->getLibrarySize() : 0;
    if (libraryColumn != nullptr && libraryColumn->dropTarget >= 0 &&
        libraryColumn->dropTarget < int(libraryColumn->items().size()) &&
        libraryColumn->dropTarget < size)
        return libraryColumn->dropTarget;
    // A missing generator counts as size 0, so this test also guards the dereference.
    return size > 0 ? quantizeChoiceIndex(boundGenerator->data.SGC_GUI_CURRENT_IN[SGC_MORPH], size)
                    : -1;
}

void VEXO_SG_EDITOR_LOAD::handleCommandMessage(int id)
{
    using namespace PanelId;
    const int librarySize = boundGenerator != nullptr ? boundGenerator->getLibrarySize() : 0;
    switch (id)
    {
    case GuiCommandId::shapeEditorClosed:
        closing.start();
        repaint();
        return;
    case GuiCommandId::previous:
        if (lastPage >= 1 && page > 0)
        {
            --page;
            resized();
            repaint();
        }
        return;
    case GuiCommandId::next:
        if (lastPage >= 1 && page < lastPage)
        {
            ++page;
            resized();
            repaint();
        }
        return;
    case GuiCommandId::thumbnailReleased:
        dragActive = false;
        return;
    case GuiCommandId::thumbnailDeleteAsk:
    {
        const int items = libraryColumn != nullptr ? int(libraryColumn->items().size()) : 0;
        if (items <= 1)
            return;
        // One message deletes at most one shape: with slots 2 and 5 flagged, 5 is posted. Both
        // flags are cleared, so that a later message does not act on them again.
        int last = -1;
        for (int i = 0; i < items && i < kMaxLibrary; ++i)
            if (auto& t = libraryThumbnails[size_t(i)])
            {
                if (t->deleteRequested)
                    last = i;
                t->deleteRequested = false;
            }
        if (last >= 0)
            postInt(kGuiCommand, CommandId::deleteShape, generatorAddress, last);
        return;
    }
    case GuiCommandId::columnReordered:
        if (libraryColumn != nullptr && libraryColumn->committedCount >= 2)
        {
            const int m = libraryColumn->committedCount;
            auto* order = new int32_t[size_t(m)];
            // Positions beyond the end of committedOrder map to themselves: a count of 4 with the
            // order 2, 0, 1 is sent as 2, 0, 1, 3. The array is handed over with the command and
            // not freed here.
            for (int i = 0; i < m; ++i)
                order[i] = i < int(libraryColumn->committedOrder.size())
                               ? libraryColumn->committedOrder[size_t(i)]
                               : i;
            postRefInt(kGuiCommand, CommandId::reorderShapes, generatorAddress, m, order);
        }
        return;
    case GuiCommandId::columnPressed:
        if (libraryColumn != nullptr)
        {
            const int k = libraryColumn->pressTarget();
            if (k >= 0 && k < int(libraryColumn->items().size()))
                postInt(kGuiCommand, CommandId::setShapeIndex, generatorAddress, k);
        }
        return;
    default:
        break;
    }

    // Ids not handled above are split into range and position. A negative id gives a negative
    // position or none that matches a range, which is why the lookup tests both ends.
    const int group = id / idRange;
    const int position = id % idRange;
    auto at = [position](std::vector<std::unique_ptr<VEXO_SHAPE_PREVIEW_CONTAINER>>& list)
        -> VEXO_SHAPE_PREVIEW_CONTAINER* {
        return position >= 0 && position < int(list.size()) ? list[size_t(position)].get()
                                                            : nullptr;
    };
    switch (group * idRange)
    {
    case builtInPressed:
        if (auto* t = at(builtInThumbnails))
            startDrag(*t, builtInDropped + position, builtInDoubleClicked + position, nullptr);
        return;
    case builtInDropped:
    {
        // The index has to be read before dropTarget is reset below; the reset keeps a later drop
        // from reusing this target.
        const int index = libraryTargetIndex();
        if (at(builtInThumbnails) != nullptr && index >= 0)
            postReplaceLibraryShape(*this, generatorAddress, index, 0,
                                    std::make_unique<Shape>(builtinwave::make(position)));
        if (libraryColumn != nullptr)
            libraryColumn->dropTarget = -1;
        return;
    }
    case builtInDoubleClicked:
        // A full library ignores the double-click. The lookup serves only to check that position
        // is a valid waveform index before make receives it.
        if (at(builtInThumbnails) != nullptr && librarySize < kMaxLibrary)
            postRef(kGuiCommand, CommandId::appendShape, generatorAddress,
                    payloadObject(
                        new ShapePayload(std::make_unique<Shape>(builtinwave::make(position)))));
        return;
    case morphPressed:
        if (auto* t = at(morphThumbnails))
            startDrag(*t, morphDropped + position, morphDropped + position, t->morphSet.get());
        return;
    case morphDropped:
    case morphDoubleClicked:
        // The payload owns a full copy of the set, so it does not depend on the thumbnail, which a
        // reload may destroy.
        if (auto* t = at(morphThumbnails); t != nullptr && t->morphSet != nullptr)
            postRef(kGuiCommand, CommandId::pasteLibrary, generatorAddress,
                    payloadObject(
                        new GeneratorPayload(std::make_unique<ShapeGenerator>(*t->morphSet))));
        return;
    default:
        return;
    }
}

void VEXO_SG_EDITOR_LOAD::handleReplies(std::vector<PostedCommand*>& replies)
{
    library.handleReplies(replies, boundGenerator, curveTable);
}
