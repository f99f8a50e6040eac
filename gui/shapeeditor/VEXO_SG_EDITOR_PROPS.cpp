/*
 * Connects the shape editor's tool panel to its control object, which holds the tool and grid
 * state. Events from the timer, command messages and bindings go to that object, which fills an
 * Output; carryOut then posts the commands, copies the grid into the generator's data, flashes
 * thumbnails, updates the buttons and informs the parent. Binding a generator empties the strip
 * first and fills it again only when the panel is showing. Mode and library size come from the
 * bound generator on each request, with 0 standing in when there is none.
 */
#include "gui/shapeeditor/VEXO_SG_EDITOR_PROPS.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/ShapeEditorUtilities.h"
#include "gui/shapeeditor/ShapePanelIds.h"
#include "gui/shapeeditor/VEXO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/shell/FontTable.h"
#include "gui/shell/VexoAudioProcessorEditor.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/engine/NodeViewState.h"

#include <algorithm>

namespace
{
constexpr uint8_t kGuiCommand = 1;
// Loops bounded by kStripSlots index the thumbnails directly, so the two sizes have to agree.
static_assert(toolpanel::kStripSlots == LibraryThumbnailColumn::kSlots, "one slot per thumbnail");
constexpr int kEscapeKey = 27;
constexpr juce::uint32 kBackground = 0xff1e1e1e;
constexpr juce::uint32 kText = 0xffd3d3d3;
constexpr juce::uint32 kEdge = 0xff555555;
constexpr int kToggleIdFirst = 5148;
} // namespace

VEXO_SG_EDITOR_PROPS::VEXO_SG_EDITOR_PROPS(ShapeGenerator* g)
    : modifiers(realtimeModifiers),
      escapeDown([] { return juce::KeyPress::isKeyCurrentlyDown(kEscapeKey); }),
      audioRunning(
          [this]
          {
              auto* editor = findParentComponentOfClass<VexoAudioProcessorEditor>();
              return editor != nullptr && editor->isAudioRunning();
          })
{
    addChildComponent(label);
    addAndMakeVisible(closeButton);
    for (int t = 0; t < tools::kToolCount; ++t)
    {
        toolButtons[size_t(t)] = std::make_unique<VEXO_SG_EDITOR_BUTTON>(t);
        addAndMakeVisible(*toolButtons[size_t(t)]);
    }
    addAndMakeVisible(*strip.column);
    addAndMakeVisible(addShapeButton);
    helpLine.panelStyle = true;
    addAndMakeVisible(helpLine);
    // Holder k takes the k-th id of each range. All holders start hidden, and refreshControls
    // shows only the morph holder.
    for (int k = 0; k < kHolderCount; ++k)
    {
        knobHolders[size_t(k)] = std::make_unique<VEXO_KNOB_SHOW>(
            GuiCommandId::knobHolderChangeFirst + k, kToggleIdFirst + k,
            GuiCommandId::knobHolderReleaseFirst + k);
        knobHolders[size_t(k)]->setSize(200, 200);
        addChildComponent(*knobHolders[size_t(k)]);
    }
    // Has to follow the creation of buttons and holders, which it dereferences while refreshing
    // and laying out.
    applyShapeGeneratorState(g);
    setSize(600, 600);
    startTimer(kTimerMs);
}

VEXO_SG_EDITOR_PROPS::~VEXO_SG_EDITOR_PROPS()
{
    // Stopped here because the Timer base is destroyed only after the members that the callback
    // uses.
    stopTimer();
}

int VEXO_SG_EDITOR_PROPS::mode() const
{
    return generator != nullptr ? generator->data.SG_MODE : 0;
}

int VEXO_SG_EDITOR_PROPS::libraryShapes() const
{
    return generator != nullptr ? generator->getLibrarySize() : 0;
}

// An empty library and a missing generator both give 0, the same as the first shape, so callers
// that need the difference have to test libraryShapes.
int VEXO_SG_EDITOR_PROPS::currentShapeIndex() const
{
    const int n = libraryShapes();
    return n > 0 ? quantizeChoiceIndex(generator->data.SGC_GUI_CURRENT_IN[SGC_MORPH], n) : 0;
}

void VEXO_SG_EDITOR_PROPS::applyShapeGeneratorState(ShapeGenerator* g)
{
    valueDisplayOn = false;
    // Noted before the strip is rebuilt, because fillStrip puts these states back on the new
    // thumbnails. They are kept by slot, not by shape.
    for (size_t i = 0; i < thumbnails.size(); ++i)
        noteDeleteShown[i] = thumbnails[i] != nullptr && thumbnails[i]->closeButton.isVisible();
    // Nothing may keep the previous generator: the window deletes it after this call.
    strip.rebuild(*this);
    generator = g;
    generatorAddress = g != nullptr ? addressOf(*g) : GeneratorAddress::zero();
    if (isShowing())
        fillStrip();

    toolpanel::Output out;
    // Without a generator the control object keeps its earlier binding, and carryOut runs with an
    // empty output.
    if (g != nullptr)
    {
        const ShapeGeneratorData& d = g->data;
        toolpanel::Binding b;
        b.pencilMode = d.SG_PENCIL_MODE;
        // Only the value 1 means on; any other stored value reads as off.
        b.snap = d.SG_GRID_SNAP == 1;
        b.morphMode = d.SG_SHAPE_MORPH_MODE;
        b.gridX = d.SG_GRID_X;
        b.gridY = d.SG_GRID_Y;
        b.gridLink = d.SG_GRID_XY_LINK == 1;
        control.bind(b, out);
        knobHolders[toolpanel::kMorphHolder]->knobValue.value = d.SGC_GUI_CURRENT_IN[SGC_MORPH];
    }
    // Has to come after bind: carryOut writes the control object's grid into the generator, and
    // would otherwise put the previous generator's grid into the new one.
    carryOut(out);
    // Called directly because resized returns before its own refresh when the layout is not valid.
    refreshControls();
    resized();
    repaint();
}

// The strip's thumbnails are made when the panel shows (or when asked): the window binds every
// generator the user selects, also while the shape editor is hidden.
void VEXO_SG_EDITOR_PROPS::fillStrip()
{
    if (!strip.fill(generator, generatorAddress, curveTable))
        return;
    // The delete buttons shown before the rebinding show again.
    for (size_t i = 0; i < thumbnails.size(); ++i)
        if (thumbnails[i] != nullptr)
            thumbnails[i]->closeButton.setVisible(noteDeleteShown[i]);
    resized();
}

void VEXO_SG_EDITOR_PROPS::visibilityChanged()
{
    if (isShowing() && strip.pending)
        fillStrip();
}

// Runs on every active timer tick, so a button is repainted only when its state or grid count
// differs.
void VEXO_SG_EDITOR_PROPS::syncButtons()
{
    for (int t = 0; t < tools::kToolCount; ++t)
    {
        auto& b = *toolButtons[size_t(t)];
        int state = b.state;
        // Only these tools take their state from the control object; the others keep the one they
        // have.
        if (t == tools::pointEditor || t == tools::linePencil || t == tools::stepPencil ||
            t == tools::blockSelect || t == tools::snapToGrid || t == tools::linkGrids ||
            t == tools::morphMode)
            state = control.lit[size_t(t)];
        // Falls back to the button's own count, so that tools without a grid never register a
        // difference here.
        const int grid = t == tools::snapGridX   ? control.gridX
                         : t == tools::snapGridY ? control.gridY
                                                 : b.gridCount;
        if (state != b.state || grid != b.gridCount)
        {
            b.state = state;
            b.gridCount = grid;
            b.repaint();
        }
    }
}

// The single exit for every decision of the control object. Callers fill an Output and pass it
// here once, after the control object has been updated, since the grid and the button states are
// read from it and not from the Output.
void VEXO_SG_EDITOR_PROPS::carryOut(const toolpanel::Output& out)
{
    for (const toolpanel::Command& c : out.commands)
        post(kGuiCommand, c.id, generatorAddress, c.floatArg, 0.0f, 0.0f, c.intArg, 0, nullptr,
             nullptr);
    // Written on every call, even when no command was posted, so the panel's own copy of the
    // generator data follows the control object at once.
    if (generator != nullptr)
    {
        generator->data.SG_GRID_X = control.gridX;
        generator->data.SG_GRID_Y = control.gridY;
        generator->data.SG_GRID_XY_LINK = control.gridLink ? 1 : 0;
    }
    // The index is clamped to the slots 0 to 9, so an index of 12 would flash slot 9. An empty
    // slot is skipped.
    if (out.flashCurrent)
        if (auto& t = thumbnails[size_t(std::clamp(currentShapeIndex(), 0, 9))])
            t->flash();
    if (out.flashAll)
        for (auto& t : thumbnails)
            if (t != nullptr)
                t->flash();
    syncButtons();
    if (out.refreshControls)
        refreshControls();
    // Posted so that the parent handles them after this call has ended; without a parent they are
    // dropped.
    if (auto* parent = getParentComponent())
        for (int id : out.windowIds)
            parent->postCommandMessage(id);
}

// Sets visibility only and must not call resized, because resized ends by calling this method.
void VEXO_SG_EDITOR_PROPS::refreshControls()
{
    const int m = mode();
    const toolpanel::Visibility v = toolpanel::visibility(m);
    for (int t = 0; t < tools::kToolCount; ++t)
        toolButtons[size_t(t)]->setVisible(toolpanel::toolButtonShown(t, m));
    if (shapeStrip != nullptr)
        shapeStrip->setVisible(v.strip);
    addShapeButton.setVisible(v.strip);
    label.setVisible(false);
    for (int k = 0; k < kHolderCount; ++k)
    {
        // Every holder but the morph one is hidden and disabled, whatever the mode.
        const bool shown = k == toolpanel::kMorphHolder && v.morphHolder;
        knobHolders[size_t(k)]->setVisible(shown);
        knobHolders[size_t(k)]->setEnabled(shown);
    }
    repaint();
}

void VEXO_SG_EDITOR_PROPS::setHelpForMode(int editState)
{
    tools::setHelpForMode(help, editState);
    helpLine.setText(juce::String(help.text), help.id);
}

void VEXO_SG_EDITOR_PROPS::setTemporaryBlockSelect(int)
{
    control.setTemporaryBlockSelect();
    syncButtons();
}

void VEXO_SG_EDITOR_PROPS::setLibraryMode(bool on)
{
    libraryMode = on;
    refreshControls();
    resized();
}

void VEXO_SG_EDITOR_PROPS::setThumbnailSelectMode(bool on)
{
    if (on == thumbnailSelectMode)
        return;
    thumbnailSelectMode = on;
    // The loop below reaches only thumbnails that exist now, so the choice is recorded in the
    // strip as well.
    strip.rateShown = on;
    for (auto& t : thumbnails)
        if (t != nullptr && t->rateShown != on)
            t->setRateShown(on); // lays the thumbnail out again and repaints it
}

void VEXO_SG_EDITOR_PROPS::setValueDisplay(bool on, float value)
{
    if (on == valueDisplayOn && value == displayValue)
        return;
    valueDisplayOn = on;
    displayValue = value;
    repaint();
}

// Both arrays need one value for each holder and must not be null. A knob held by the mouse keeps
// the user's value, while its arc still follows the running value. Holders with no change are not
// repainted.
void VEXO_SG_EDITOR_PROPS::applyRunValues(const float* values, const float* followValues)
{
    for (auto& holder : knobHolders)
    {
        // The index comes from the element's distance to the start of the array, so the loop has
        // to take holders by reference.
        const size_t k = size_t(&holder - knobHolders.data());
        bool changed = false;
        if (!holder->knob.isMouseButtonDown() && values[k] != holder->knobValue.value)
        {
            holder->knobValue.value = values[k];
            holder->lastValue = values[k];
            changed = true;
        }
        if (followValues[k] != holder->knobValue.arcValue)
        {
            holder->knobValue.arcValue = followValues[k];
            holder->lastArcValue = followValues[k];
            changed = true;
        }
        if (changed)
        {
            holder->repaint();
            holder->knob.repaint();
        }
    }
}

void VEXO_SG_EDITOR_PROPS::refreshMorphPosition()
{
    auto& holder = *knobHolders[toolpanel::kMorphHolder];
    if (generator != nullptr && !holder.knob.isMouseButtonDown())
        holder.knobValue.value = generator->data.SGC_GUI_CURRENT_IN[SGC_MORPH];
    for (auto& t : thumbnails)
        if (t != nullptr)
            t->repaint();
    // Called directly because JUCE runs resized by itself only when the size changes, and here
    // only the position to show has changed.
    if (shapeStrip != nullptr)
        shapeStrip->resized();
}

void VEXO_SG_EDITOR_PROPS::timerCallback()
{
    // A hidden or disabled panel polls no keys. The parent is tested as well, since the panel's
    // own visible flag stays set inside a hidden window.
    if (!isEnabled() || !isVisible() ||
        (getParentComponent() != nullptr && !getParentComponent()->isShowing()))
        return;
    if (strip.pending && isShowing())
        fillStrip();
    const ModifierState m = modifiers ? modifiers() : ModifierState{};
    toolpanel::Keys keys;
    keys.shift = m.shift;
    keys.ctrl = m.ctrl;
    keys.alt = m.alt;
    // The key is queried only while the control object accepts Escape, and an unset function
    // counts as not pressed.
    keys.escape = control.escEnabled && escapeDown && escapeDown();
    toolpanel::Output out;
    control.poll(keys, mode(), currentShapeIndex(), audioRunning && audioRunning(), out);
    carryOut(out);
}

// Every case leaves with break, never return, so that carryOut runs once for each message and
// delivers whatever the case put into out.
void VEXO_SG_EDITOR_PROPS::handleCommandMessage(int id)
{
    toolpanel::Output out;
    const int items = shapeStrip != nullptr ? int(shapeStrip->items().size()) : 0;
    switch (id)
    {
    case GuiCommandId::toolHoverChanged:
    {
        // The first hovered button in tool order wins. If none is hovered, -1 goes to the control
        // object and the help line keeps its text.
        int hovered = -1;
        for (int t = 0; t < tools::kToolCount && hovered < 0; ++t)
            if (toolButtons[size_t(t)]->isHovered)
                hovered = t;
        control.hoverChanged(hovered, help, out);
        if (hovered >= 0)
            helpLine.setText(juce::String(help.text), help.id);
        break;
    }
    case GuiCommandId::knobHolderHover:
        // The argument true counts the holder's children too, so the pointer may be over the knob
        // itself. The line is set only when help.setText returns true.
        if (knobHolders[toolpanel::kMorphHolder]->isMouseOver(true) &&
            help.setText(tools::controlHelpText(tools::kHelpShapeSelect), tools::kHelpShapeSelect))
            helpLine.setText(juce::String(help.text), help.id);
        break;
    case GuiCommandId::addButtonHover:
    case GuiCommandId::columnEntered:
    case GuiCommandId::closeHover:
    {
        const int helpId = id == GuiCommandId::addButtonHover  ? tools::kHelpAddShape
                           : id == GuiCommandId::columnEntered ? tools::kHelpShapeStrip
                                                               : tools::kHelpClose;
        if (help.setText(tools::controlHelpText(helpId), helpId))
            helpLine.setText(juce::String(help.text), help.id);
        break;
    }
    case GuiCommandId::addButtonClick:
        control.addShape(items, currentShapeIndex(), out);
        break;
    case GuiCommandId::thumbnailDeleteAsk:
    {
        // Entry i stands for slot i: four items with slot 2 flagged give false, false, true,
        // false. The flags are cleared only after the control object has seen the complete list,
        // so the same request is not handled twice.
        std::vector<bool> requests;
        for (int i = 0; i < items && i < toolpanel::kStripSlots; ++i)
            requests.push_back(thumbnails[size_t(i)] != nullptr &&
                               thumbnails[size_t(i)]->deleteRequested);
        control.deleteRequested(requests, out);
        for (auto& t : thumbnails)
            if (t != nullptr)
                t->deleteRequested = false;
        break;
    }
    case GuiCommandId::columnReordered:
        if (shapeStrip != nullptr && shapeStrip->committedCount > 1)
        {
            const int m = shapeStrip->committedCount;
            auto* order = new int32_t[size_t(m)];
            // A position missing from committedOrder maps to itself, so m entries are always
            // filled: a count of 3 with the order 1, 0 is sent as 1, 0, 2.
            for (int i = 0; i < m; ++i)
                order[i] = i < int(shapeStrip->committedOrder.size())
                               ? shapeStrip->committedOrder[size_t(i)]
                               : i;
            postRefInt(kGuiCommand, CommandId::reorderShapes, generatorAddress, m, order);
        }
        break;
    case GuiCommandId::columnPressed:
    case GuiCommandId::columnRightPressed:
        if (shapeStrip != nullptr)
            control.pressStripItem(shapeStrip->pressTarget(), items, out);
        break;
    case GuiCommandId::rateChanged:
        // One message may cover several changed thumbnails; each adds its own command and has its
        // flag reset, so a rate is sent once for each change noted.
        for (int i = 0; i < items && i < toolpanel::kStripSlots; ++i)
            if (auto& t = thumbnails[size_t(i)]; t != nullptr && t->rateChanged)
            {
                t->rateChanged = false;
                out.commands.push_back({CommandId::setShapeSp, i, t->rate});
            }
        break;
    case PanelId::morphKnobMoved:
    case PanelId::morphKnobReleased:
        control.morphKnob(id, knobHolders[toolpanel::kMorphHolder]->knobValue.value, out);
        break;
    default:
        control.handleMessage(id, out);
        break;
    }
    carryOut(out);
}

void VEXO_SG_EDITOR_PROPS::handleReplies(std::vector<PostedCommand*>& replies)
{
    strip.handleReplies(replies, generator, curveTable);
}

void VEXO_SG_EDITOR_PROPS::resized()
{
    const toolpanel::Layout l = toolpanel::layout(getWidth(), getHeight(), libraryShapes(), mode());
    // An invalid layout leaves the previous bounds untouched. In a valid one, a tool with an empty
    // rectangle also keeps its old bounds.
    if (!l.valid)
        return;
    if (l.toolGridValid)
        for (int t = 0; t < tools::kToolCount; ++t)
            if (!l.toolButtons[size_t(t)].isEmpty())
                toolButtons[size_t(t)]->setBounds(l.toolButtons[size_t(t)]);
    helpLine.setBounds(l.helpLine);
    helpLine.setVisible(true);
    closeButton.setBounds(l.closeButton);
    if (shapeStrip != nullptr)
        shapeStrip->setBounds(l.shapeStrip);
    knobHolders[toolpanel::kMorphHolder]->setBounds(l.morphHolder);
    addShapeButton.setBounds(l.addShapeButton);
    refreshControls();
}

void VEXO_SG_EDITOR_PROPS::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
    const int W = getWidth(), H = getHeight();
    // The title takes 7% of the height, in whole pixels: a height of 600 gives T = 42. The text is
    // centred in W - T, which leaves a strip of T pixels free at the right.
    const int T = (H * 7) / 100;
    const juce::String name =
        generator != nullptr ? juce::String::fromUTF8(generator->data.SG_NAME) : juce::String();
    g.setColour(juce::Colour(kText));
    g.setFont(FontTable::font("Arial", 0.67f * float(T), juce::Font::bold | juce::Font::italic));
    g.drawText(toolpanel::title(name, valueDisplayOn, displayValue),
               juce::Rectangle<int>(0, 0, W - T, T), juce::Justification::centred, true);
    if (toolButtons[tools::morphMode]->isVisible())
    {
        g.setColour(juce::Colour(kText).withAlpha(juce::uint8(0x66)));
        // At 600 by 600 the line lies at y = 42 + 27 = 69 and runs from x = 72 to 570. It is drawn
        // only together with the morph mode button.
        const float y = float(T + juce::roundToInt(0.0443f * float(H)));
        g.drawLine(0.12f * float(W), y, 0.95f * float(W), y);
    }
}

void VEXO_SG_EDITOR_PROPS::paintOverChildren(juce::Graphics& g)
{
    g.setColour(juce::Colour(kEdge));
    g.fillRect(getWidth() - 1, 0, 1, getHeight() - 1);
    // Drawn after the children and the edge, so the veil covers them as well. A veil of 0.2 gives
    // alpha 51. Values from 1 upwards are set to 255 directly, since 1.2 would give 306, which
    // wraps to 50 in eight bits.
    if (veil > 0.0f)
        g.fillAll(juce::Colour(kBackground)
                      .withAlpha(veil >= 1.0f ? juce::uint8(255)
                                              : juce::uint8(juce::roundToInt(veil * 255.0f))));
}
