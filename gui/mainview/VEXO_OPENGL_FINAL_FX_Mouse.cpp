// The main view's mouse: presses, drags, double-clicks and wheel turns on the display elements
// become host-parameter edits, processor commands and messages to the parent.

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/KnobValue.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/params/ParamMapEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
constexpr uint8_t guiCommand = 1;
// Value change per pixel before scaling by step count: 100 pixels come to 0.58 in a normal drag
// and 0.01 in a fine one.
constexpr float dragPerPixel = 0.0058f;
constexpr float fineDragPerPixel = 0.0001f;
// A stepped knob drags as fast as a 15-step one would.
constexpr float stepSpeedReference = 15.0f;
constexpr float knobDiscRadius = 0.3f;
// Multiplied by wheelScale, so a deltaY of 1 moves a knob by 0.1665, or by 0.01665 with Shift
// held.
constexpr float wheelStep = 0.5f;
constexpr float fineWheelStep = 0.05f;
constexpr float wheelScale = 0.333f;
constexpr float wheelIndicatorStart = 4.0f;
constexpr int maxLibraryShapes = 10;

juce::String nameOf(const NodeViewState& e)
{
    return juce::String::fromUTF8(e.finalLabel);
}

bool isShapeKind(int kind)
{
    return kind == DisplayElements::kindShape || kind == DisplayElements::kindMorphShape;
}

// The tag sits in the element's label. Presses, double-clicks and wheel turns pass such an element
// over, but mouseMove does not test it, so hover help still works there.
bool notEditable(const NodeViewState& e)
{
    return nameOf(e).containsIgnoreCase(":NOEDIT:");
}

// Whole pixels of a float distance, halves to even.
float wholePixels(float d)
{
    return std::nearbyint(d);
}

// Rounding gives a small dead zone: a distance of 0.5 rounds to 0 and still counts as a click,
// while 0.6 rounds to 1 and counts as a drag.
bool movedFromPress(const juce::MouseEvent& e)
{
    return wholePixels(e.position.getDistanceFrom(e.mouseDownPosition)) != 0.0f;
}

// Left and top edges inside, right and bottom outside.
bool rectangleHolds(const NodeViewState& e, float W, float H, juce::Point<int> p)
{
    // Element geometry is held as fractions of the view. With x and w both 0.25 in a view 400
    // pixels wide, the pixels 100 to 199 are inside.
    const float x = float(p.x);
    const float y = float(p.y);
    return x >= e.x * W && x < e.x * W + e.w * W && y >= e.y * H && y < e.y * H + e.h * H;
}

juce::Point<float> discCentre(const NodeViewState& e, float W, float H)
{
    return {(e.x + e.w * 0.5f) * W, (e.y + e.h * 0.5f) * H};
}

bool discHolds(const NodeViewState& e, float W, float H, juce::Point<float> p)
{
    // The radius comes from the element's width alone, and its height just places the centre. A
    // knob with w = 0.1 in a view 1000 pixels wide reacts within 30 pixels of its centre.
    return discCentre(e, W, H).getDistanceFrom(p) < knobDiscRadius * e.w * W;
}

// A shown, editable knob whose disc holds the point.
bool editableKnobAt(const NodeViewState* e, float W, float H, juce::Point<float> p)
{
    return e != nullptr && e->displayFlag != 0 && !notEditable(*e) &&
           e->viewKind == DisplayElements::kindKnob && discHolds(*e, W, H, p);
}

GeneratorAddress addressOf(const NodeViewState& e)
{
    return {0, e.level, 0, e.number};
}

// The step count is stored as hundredths, and the fraction is dropped: 0.125 gives 12.
int stepCountOf(const NodeViewState& e)
{
    return int(std::floor(100.0f * e.parameters[DisplayElements::paramStepCount]));
}
} // namespace

// Posted messages are delivered later from the message loop, so the parent's handler does not run
// inside the caller's elementLock.
void VEXO_OPENGL_FINAL_FX::sendToParent(int id)
{
    if (auto* parent = getParentComponent())
        parent->postCommandMessage(id);
}

void VEXO_OPENGL_FINAL_FX::writeUserLocks()
{
    if (folders != nullptr)
        writeUserLockFile(*folders, userLockFlags);
}

void VEXO_OPENGL_FINAL_FX::toggleUserLock(int index)
{
    // Callers may pass activeElement, which is -1 when no knob is pressed, or the index of an
    // element beyond the flag array.
    if (index < 0 || index >= numUserLockFlags)
        return;
    userLockFlags[index] = !userLockFlags[index];
    writeUserLocks();
    repaint();
}

void VEXO_OPENGL_FINAL_FX::setAppFolders(const AppFolders& f)
{
    // Keeps a pointer, not a copy, so the folders object must outlive this view. Until this has
    // been called, lock toggles change the flags in memory but write no file.
    folders = &f;
    loadUserLockFlags(f, userLockFlags);
}

void VEXO_OPENGL_FINAL_FX::mouseDown(const juce::MouseEvent& e)
{
    // Tests the opacity rather than aboutBoxShown, so the box takes presses for as long as it is
    // visible at all and none reach the elements beneath it.
    if (aboutOpacity.load(std::memory_order_relaxed) > 0.0f)
    {
        if (aboutLinkHover)
        {
            if (openMakerPage)
                openMakerPage();
            resized();
            repaint();
        }
        else
            aboutBoxShown = false;
        return;
    }
    if (!audioRunning.load(std::memory_order_relaxed))
        audioHintLevel.store(1.0f, std::memory_order_relaxed);
    frameClock.store(0.0f, std::memory_order_relaxed);
    // Swallows exactly one press. It comes before any element state is touched, so the swallowed
    // press starts no drag and selects nothing.
    if (ignoreNextPress)
    {
        ignoreNextPress = false;
        return;
    }
    // A press without the release of the one before (the release went elsewhere).
    endHostGesture();

    const float W = float(getWidth());
    const float H = float(getHeight());
    const juce::Point<int> at = e.getPosition();
    const bool left = e.mods.isLeftButtonDown();
    const bool right = e.mods.isRightButtonDown();
    // Held for the whole search, because the element pointers taken from the model are used until
    // the handler returns.
    const juce::ScopedLock sl(elementLock);
    for (int i = 0; i < model.size(); ++i)
    {
        NodeViewState* el = model.element(i);
        if (el == nullptr || el->displayFlag == 0 || notEditable(*el))
            continue;
        const int kind = el->viewKind;
        if (isShapeKind(kind) || kind == DisplayElements::kindOtherShape)
        {
            if (!rectangleHolds(*el, W, H, at))
                continue;
            if (lockEditing())
            {
                // While locks are edited, the search goes on after a hit, so a press where several
                // shapes or switches overlap reaches each of them.
                if (left)
                    toggleUserLock(i);
                continue;
            }
            if (kind == DisplayElements::kindOtherShape)
                continue;
            bool switched = false;
            // A press on a shape with inactive masters switches them on and is used up by that.
            // Selecting the shape takes another press.
            for (int k = 0; k < DisplayElements::masterCount; ++k)
                if (const int m = model.findInactiveMaster(i, k); m != -1)
                {
                    model.switchOnMaster(m);
                    switched = true;
                }
            if (switched)
                return;
            if (audioRunning.load(std::memory_order_relaxed) && (left || right))
            {
                postInt(guiCommand, left ? CommandId::select : CommandId::selectForBlockEdit,
                        addressOf(*el), 0);
                sendToParent(GuiCommandId::elementSelected);
                sendToParent(GuiCommandId::elementEdited);
            }
            return;
        }
        if (kind == DisplayElements::kindKnob)
        {
            if (!discHolds(*el, W, H, e.position))
                continue;
            // Drag values are computed from this start value and the total distance from the
            // press, not from the previous event, so rounding does not add up during a long drag.
            dragStartValue = el->positions[0];
            pressScreenPosition = e.getScreenPosition();
            if (mouseHideEnabled)
                e.source.enableUnboundedMouseMovement(true);
            fineDrag = right || e.mods.isShiftDown();
            finePulsePhase = 0.0f;
            finePulseLevel = 0.0f;
            dragging = true;
            model.activeElement = i;
            dragSteps = -1;
            // Stepped knobs have no fine mode, so Shift or the right button has no effect on their
            // drag speed.
            if (const int n = stepCountOf(*el); n >= 3 && n <= 99)
            {
                dragSteps = n;
                fineDrag = false;
            }
            // The host parameter's own choice count takes precedence over the count stored in the
            // element. A count of 2 also turns fine mode off, but leaves the drag speed unscaled,
            // since mouseDrag scales from 3 steps up.
            if (const ParamMapEntry* p = model.entryOf(i);
                p != nullptr && p->isChoice && p->choiceCount > 1)
            {
                dragSteps = p->choiceCount;
                fineDrag = false;
            }
            // The press alone changes no value. mouseDrag commits it once the pointer has really
            // moved; otherwise mouseUp treats it as a click. This keeps a plain click from sending
            // an edit to the host.
            pressPending = true;
            pressElement = i;
            pressValue = dragStartValue;
            const juce::String name = nameOf(*el);
            if (name.startsWith("+") || name.startsWith("*"))
                repaint();
            return;
        }
        if (kind == DisplayElements::kindSwitch)
        {
            bool stop = false;
            switchPressed(i, *el, e, stop);
            if (stop)
                return;
        }
    }
}

// Sets stop when the press was used, which ends the search in mouseDown. Missing the switch, or a
// press while locks are edited, leaves stop false and the search continues. Runs under the
// elementLock taken by mouseDown.
void VEXO_OPENGL_FINAL_FX::switchPressed(int index, NodeViewState& el, const juce::MouseEvent& e,
                                         bool& stop)
{
    const float W = float(getWidth());
    const float H = float(getHeight());
    const juce::Point<int> at = e.getPosition();
    if (lockEditing())
    {
        if (!rectangleHolds(el, W, H, at))
            return;
        if (e.mods.isLeftButtonDown())
            toggleUserLock(index);
        else if (e.mods.isRightButtonDown())
        {
            lockMenuPending = true;
            lockMenuElement = index;
        }
        return;
    }
    const DisplayElements::SelectorGrid grid = DisplayElements::selectorGridOf(el);
    const int columns = grid.columns;
    const int rows = grid.rows;
    const int extra = grid.extra;
    if (grid.singleSwitch())
    {
        if (!rectangleHolds(el, W, H, at))
            return;
        sendToParent(GuiCommandId::elementEdited);
        startRepaintCountdown();
        const bool latching = el.parameters[DisplayElements::paramLatching] > 0.5f;
        // Switching a latching switch on must leave no release pending, because mouseUp writes 0
        // to the pending element and would turn it straight off again.
        if (latching && el.positions[0] < 0.5f)
        {
            releasePending = false;
            releaseElement = -1;
            model.setElementValue(index, 3, 1.0f);
            postCommandId(CommandId::resetValueTexts);
            if (el.parameters[DisplayElements::paramFlashEnable] > 0.5f)
                model.startSwitchFlash(el);
            repaint();
        }
        else
        {
            // Covers a momentary switch, which goes to 1 until the release, and a latching one
            // being switched off. For the latter, the 0 written on release repeats the value set
            // here.
            releasePending = true;
            releaseElement = index;
            model.setElementValue(index, 3, latching ? 0.0f : 1.0f);
            postCommandId(CommandId::resetValueTexts);
            if (latching)
                repaint();
        }
        stop = true;
        return;
    }
    const auto cells = DisplayElements::layoutElementGrid(
        el, columns, rows, extra, el.parameters[DisplayElements::paramMarginX],
        el.parameters[DisplayElements::paramMarginY]);
    if (cells == nullptr)
        return;
    // Cell indices are spread evenly over 0 to 1. With 4 columns, 2 rows and no extra cells, last
    // is 7, so cell 3 writes 3/7, about 0.429. A single cell gives last = 0, and the test below
    // avoids dividing by it.
    const float last = float(extra + columns * rows - 1);
    for (size_t j = 0; j < cells->size(); ++j)
        if (rectangleHolds(*(*cells)[j], W, H, at))
        {
            sendToParent(GuiCommandId::elementEdited);
            releasePending = false;
            releaseElement = -1;
            model.setElementValue(index, 3, last > 0.0f ? float(j) / last : 0.0f);
            postCommandId(CommandId::resetValueTexts);
            stop = true;
        }
}

void VEXO_OPENGL_FINAL_FX::mouseDrag(const juce::MouseEvent& e)
{
    const juce::ScopedLock sl(elementLock);
    if (pressPending)
    {
        // Until the pointer leaves the dead zone, the press stays pending and can still end as a
        // click.
        if (!movedFromPress(e))
            return;
        pressPending = false;
        // The first real movement hands over the value from the press before any drag value is
        // written. If the entry then reports an open gesture, it is remembered so that
        // endHostGesture can close it.
        model.setElementValue(pressElement, 1, pressValue);
        if (ParamMapEntry* p = model.entryOf(pressElement);
            p != nullptr && p->gestureActive.load() != 0)
            gestureEntry = p;
    }
    const int active = model.activeElement;
    if (!dragging || active < 0)
        return;
    float k = fineDrag ? fineDragPerPixel : dragPerPixel;
    // More steps mean slower travel: 30 steps give 0.0058 * 15 / 30 = 0.0029 per pixel, and 3
    // steps give 0.029.
    if (dragSteps >= 3)
        k *= stepSpeedReference / float(dragSteps);
    const float v =
        knobDragValue(dragStartValue, wholePixels(e.position.y - e.mouseDownPosition.y), k);
    // A fine drag repaints even when the model reports no change.
    if (model.setElementValue(active, 0, v) || fineDrag)
        repaint();
}

void VEXO_OPENGL_FINAL_FX::mouseUp(const juce::MouseEvent& e)
{
    const juce::ScopedLock sl(elementLock);
    // JUCE passes the modifiers as they were just before the release, so the released button still
    // reads as down here.
    const bool rightRelease = e.mods.isRightButtonDown();
    bool rightClick = false;
    // Still pending means the pointer never left the dead zone. A left click on a knob ends here
    // without an edit, and a right click goes on to knobReleased, which may prepare the morph
    // menu.
    if (pressPending)
    {
        pressPending = false;
        if (lockEditing())
        {
            if (rightRelease)
            {
                lockMenuPending = true;
                lockMenuElement = model.activeElement;
            }
            else
                toggleUserLock(model.activeElement);
            endPress();
            return;
        }
        if (!rightRelease)
        {
            endPress();
            return;
        }
        model.activeElement = pressElement;
        lastActiveElement = pressElement;
        dragging = true;
        rightClick = true;
    }
    // Sends a pressed switch back to 0, wherever the pointer is at the release.
    if (releasePending && releaseElement >= 0)
    {
        if (model.size() == 0)
            return;
        if (model.element(releaseElement) != nullptr)
        {
            model.setElementValue(releaseElement, 3, 0.0f);
            postCommandId(CommandId::resetValueTexts);
            sendToParent(GuiCommandId::elementEdited);
        }
        releasePending = false;
        releaseElement = -1;
    }
    if (!dragging)
        return;
    knobReleased(e, rightClick);
}

// Finishes a knob drag or right click. mouseUp calls it with elementLock held, which the element
// and curve pointers below depend on. Its exits go through endPress, so no element stays active.
void VEXO_OPENGL_FINAL_FX::knobReleased(const juce::MouseEvent& e, bool rightClick)
{
    const int active = model.activeElement;
    if (active < 0)
        return endPress();
    sendToParent(GuiCommandId::elementEdited);
    NodeViewState* el = model.element(active);
    if (el == nullptr)
    {
        // The list went (or shrank) during the drag: the gesture must not stay open.
        endHostGesture();
        return endPress();
    }

    // Brings the wheel's running value in line with the knob, so that later wheel turns continue
    // from where the drag ended.
    wheelValue = juce::jlimit(0.0f, 1.0f, el->positions[0]);
    int slot = -1;
    const juce::String name = nameOf(*el);
    // Applies to a right click, and also to a fine drag released back on its press point. The
    // number 1 to 4 after the tag pairs this knob with the shape whose label carries the matching
    // MORPHMENUDST number.
    if (fineDrag && !movedFromPress(e) && name.containsIgnoreCase("MORPHMENUSRC"))
        for (int s = 1; s <= 4 && slot == -1; ++s)
            if (name.containsIgnoreCase("MORPHMENUSRC" + juce::String(s)))
                slot = s;

    if (mouseHideEnabled)
    {
        e.source.enableUnboundedMouseMovement(false);
        setMouseCursor(juce::MouseCursor::NoCursor);
        restoreMousePending = true;
    }

    const NodeViewState* destination = nullptr;
    std::unique_ptr<Shape> shape;
    if (slot != -1)
        for (int i = 0; i < model.size() && destination == nullptr; ++i)
        {
            const NodeViewState* d = model.element(i);
            const DisplayCurve* c = model.curve(i);
            if (i == active || d == nullptr || !isShapeKind(d->viewKind) || c == nullptr ||
                !nameOf(*d).containsIgnoreCase("MORPHMENUDST" + juce::String(slot)))
                continue;
            destination = d;
            // The curve is copied point by point into a shape of its own, since the model's curve
            // may be read only under the lock while morphShape is kept after this returns. The
            // list is cleared first so that it holds just the curve's segments.
            shape = std::make_unique<Shape>();
            shape->segments.clear();
            for (const DisplayPoint& p : c->points)
                shape->segments.emplace_back(ShapeSegment(p.x0, p.y0, p.cx, p.cy, p.x1, p.y1));
            shape->ST = c->start;
            shape->SP = c->speed;
            shape->LI = false;
        }

    // A right click has no gesture to close: gestureEntry is set in mouseDrag after pressPending
    // has been cleared, and a right click is recognised by pressPending still being set.
    if (!rightClick)
        endHostGesture();
    model.setElementText(active, nullptr, true);
    if (destination != nullptr && shape != nullptr)
    {
        // Must come after the cursor handling above: it cancels the pending restore and shows the
        // normal cursor at once, as the menu needs a visible pointer.
        restoreMousePending = false;
        morphMenuPending = true;
        setMouseCursor(juce::MouseCursor::NormalCursor);
        morphDestinationFound = true;
        morphDestination = addressOf(*destination);
        morphShape = std::move(shape);
        // A destination with 9 shapes may take one more, one with 10 may not.
        morphInsertAllowed = destination->shapeCount < maxLibraryShapes;
        morphShapeCount = destination->shapeCount;
        morphSourceValue = el->positions[0];
    }
    endPress();
}

void VEXO_OPENGL_FINAL_FX::endPress()
{
    // Has to be read before activeElement is cleared in the next step.
    lastActiveElement = model.activeElement.load();
    model.activeElement = -1;
    dragging = false;
    fineDrag = false;
}

void VEXO_OPENGL_FINAL_FX::endHostGesture()
{
    // The entry is taken out first, so a repeated call does nothing and one gesture is not ended
    // twice. That lets the press, release and abandon paths all call this without checking.
    ParamMapEntry* p = gestureEntry;
    gestureEntry = nullptr;
    if (p == nullptr)
        return;
    // The flag below is cleared even when the entry has no parameter, so the entry does not stay
    // marked as being in a gesture.
    if (auto* parameter = DisplayElements::parameterOf(p))
        parameter->endChangeGesture();
    p->gestureActive.store(0);
}

// Ends a press without a mouse release: closes the host gesture, sends a held switch back to 0 and
// restores the pointer. With nothing pressed it returns early and leaves the cursor alone.
void VEXO_OPENGL_FINAL_FX::abandonPress()
{
    const juce::ScopedLock sl(elementLock);
    const bool pressed = dragging || pressPending || gestureEntry != nullptr || releasePending;
    if (!pressed)
        return;
    endHostGesture();
    if (releasePending && model.element(releaseElement) != nullptr)
    {
        model.setElementValue(releaseElement, 3, 0.0f);
        postCommandId(CommandId::resetValueTexts);
    }
    releasePending = false;
    releaseElement = -1;
    if (mouseHideEnabled)
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement(false);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    pressPending = false;
    endPress();
}

void VEXO_OPENGL_FINAL_FX::visibilityChanged()
{
    // A view hidden in mid-drag may not receive the release, which would leave the host gesture
    // open and a momentary switch held down.
    if (!isVisible())
        abandonPress();
}

void VEXO_OPENGL_FINAL_FX::enablementChanged()
{
    if (!isEnabled())
        abandonPress();
}

void VEXO_OPENGL_FINAL_FX::mouseDoubleClick(const juce::MouseEvent& e)
{
    const float W = float(getWidth());
    const float H = float(getHeight());
    const juce::ScopedLock sl(elementLock);
    for (int i = 0; i < model.size(); ++i)
    {
        NodeViewState* el = model.element(i);
        if (!editableKnobAt(el, W, H, e.position))
            continue;
        const juce::Point<float> d = e.position - discCentre(*el, W, H);
        if (DisplayElements::isNoteLabel(*el))
        {
            constexpr int notes = 128;
            constexpr int octave = 12;
            // The side of the centre picks the direction: at index 60, a double-click on the right
            // half gives 72 and one on the left half gives 48.
            const int t =
                quantizeChoiceIndex(el->positions[0], notes) + (d.x >= 0 ? octave : -octave);
            model.setElementValue(i, 0, choiceIndexToNormalised(t, notes));
        }
        else if (DisplayElements::isPitch24Label(*el))
        {
            constexpr float quarter = 0.25f;
            // The disc is split into four quarters by its diagonals. An offset of (10, 4) is in
            // the right quarter and adds 0.25, (-10, 4) subtracts it, and (3, -10) resets to the
            // default. Exactly on the centre counts as right. Results stay within 0 to 1, so 0.9
            // goes to 1.
            if (std::abs(d.y) <= d.x)
                model.setElementValue(i, 3, juce::jlimit(0.0f, 1.0f, el->positions[0] + quarter));
            else if (std::abs(d.y) <= -d.x)
                model.setElementValue(i, 3, juce::jlimit(0.0f, 1.0f, el->positions[0] - quarter));
            else
                model.setElementValue(i, 0, el->defaultPosition);
        }
        else
            model.setElementValue(i, 0, el->defaultPosition);
        wheelValue = juce::jlimit(0.0f, 1.0f, el->defaultPosition);
        dragging = false;
        postCommandId(CommandId::resetValueTexts);
        return;
    }
}

void VEXO_OPENGL_FINAL_FX::mouseWheelMove(const juce::MouseEvent& e,
                                          const juce::MouseWheelDetails& wheel)
{
    if (!mouseWheelEnabled)
        return;
    const float a = e.mods.isShiftDown() ? fineWheelStep : wheelStep;
    const float delta = a * (wheel.isReversed ? -wheel.deltaY : wheel.deltaY) * wheelScale;
    const float W = float(getWidth());
    const float H = float(getHeight());
    const juce::ScopedLock sl(elementLock);
    for (int i = 0; i < model.size(); ++i)
    {
        NodeViewState* el = model.element(i);
        if (!editableKnobAt(el, W, H, e.position))
            continue;
        wheelIndicatorOn = true;
        wheelIndicatorElement = i;
        wheelIndicatorLevel = wheelIndicatorStart;
        const float p48 = el->parameters[DisplayElements::paramStepCount];
        const int n = stepCountOf(*el);
        float v = 0.0f;
        if (p48 > 0.0f && p48 < 1.0f && n >= 3)
        {
            // Small turns add up in wheelValue, because the knob's own position is always snapped
            // to a step and would lose them: with 5 steps, a turn of 0.0166 would snap back each
            // time. Moving to another knob restarts from that knob's position.
            if (wheelElement != i)
            {
                wheelValue = juce::jlimit(0.0f, 1.0f, el->positions[0]);
                wheelElement = i;
            }
            wheelValue += delta;
            v = choiceIndexToNormalised(quantizeChoiceIndex(wheelValue, n), n);
        }
        else
            v = juce::jlimit(0.0f, 1.0f, el->positions[0] + delta);
        model.setElementValue(i, 0, v);
    }
}

void VEXO_OPENGL_FINAL_FX::mouseMove(const juce::MouseEvent& e)
{
    // Hover stays frozen while a knob press is undecided.
    if (pressPending)
        return;
    const float W = float(getWidth());
    const float H = float(getHeight());
    if (aboutOpacity.load(std::memory_order_relaxed) > 0.0f)
    {
        // The right tenth of the strip the maker's address is written in.
        const juce::Rectangle<float> strip = aboutLinkArea();
        const bool over = e.position.y < strip.getBottom() &&
                          e.position.x > strip.getX() + 0.9f * strip.getWidth();
        if (over != aboutLinkHover)
        {
            aboutLinkHover = over;
            setMouseCursor(over ? juce::MouseCursor::PointingHandCursor
                                : juce::MouseCursor::NormalCursor);
            repaint();
        }
        return;
    }
    const juce::Point<int> at = e.getPosition();
    const juce::ScopedLock sl(elementLock);
    for (int i = 0; i < model.size(); ++i)
    {
        const NodeViewState* el = model.element(i);
        if (el == nullptr || el->displayFlag == 0)
            continue;
        const int kind = el->viewKind;
        const bool hit = ((isShapeKind(kind) || kind == DisplayElements::kindSwitch) &&
                          rectangleHolds(*el, W, H, at)) ||
                         (kind == DisplayElements::kindKnob && discHolds(*el, W, H, e.position));
        if (!hit)
            continue;
        // Still on the same element, so no second message is sent to the parent.
        if (i == hoverElement)
            return;
        hoverElement = i;
        const juce::String name = nameOf(*el);
        if (name.contains("::"))
        {
            // The help text is what follows the first "::" in the label: "a::b::c" gives "b::c".
            hoverText = name.fromFirstOccurrenceOf("::", false, false);
            sendToParent(GuiCommandId::helpTextChanged);
        }
        return;
    }
    // The pointer has left the last hovered element, so the text is cleared once; further moves
    // over empty space send nothing.
    if (hoverElement != -1)
    {
        hoverText = {};
        hoverElement = -1;
        sendToParent(GuiCommandId::helpTextChanged);
    }
}

void VEXO_OPENGL_FINAL_FX::mouseExit(const juce::MouseEvent&)
{
    // mouseDown reads this flag to choose between opening the link and closing the box, so it must
    // not stay set once the pointer has gone.
    if (!pressPending)
        aboutLinkHover = false;
}
