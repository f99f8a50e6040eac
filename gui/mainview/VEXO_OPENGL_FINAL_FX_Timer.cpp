// The main view's 10 ms tick (fades, frame control, pointer restore, the lock and morph menus)
// and the settings it applies.

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"
#include "plugin/appdata/Preferences.h"
#include "plugin/commands/CommandIds.h"

namespace
{
constexpr uint8_t guiCommand = 1;
// Ticks between two requests for the element list while the view has none.
constexpr int listRequestTicks = 30;
// The repaint countdown runs out a tenth of a second after it is set.
constexpr float countdownPerSecond = 10.0f;
constexpr float audioHintFloor = 0.7f;
// The PerSecond rates are multiplied by the elapsed seconds, so their inverse is the time for a
// full sweep: 2.8 takes a level from 0 to 1 in about 0.36 s.
constexpr float audioHintPerSecond = 0.45f;
constexpr float wheelIndicatorPerSecond = 2.2f;
constexpr float dropHintPerSecond = 7.0f;
constexpr float aboutPerSecond = 2.8f;
constexpr float lockFadePerSecond = 7.5f;
constexpr float optionTipPerSecond = 2.5f;
constexpr float dragRisePerSecond = 13.0f;
constexpr float dragFallPerSecond = 6.0f;
constexpr float glowRisePerSecond = 9.5f;
constexpr float glowFallPerSecond = 1.5f;
constexpr float finePulsePerSecond = 16.0f;
constexpr float flashFallPerSecond = 3.1f;
constexpr float maxFlash = 3.0f;
// An update file over the editor carries a number above this.
constexpr int updateDropFloor = 100;
} // namespace

// Moves the level in a straight line and returns the new value. It stops exactly at 1 or 0, which
// is what lets callers compare the result with 0.0f to learn that a fade has ended.
float VEXO_OPENGL_FINAL_FX::fadeToward(std::atomic<float>& level, bool up, float rate, float dt)
{
    const float v = level.load(std::memory_order_relaxed);
    const float next = up ? (v < 1.0f ? std::min(1.0f, v + rate * dt) : v)
                          : (v > 0.0f ? std::max(0.0f, v - rate * dt) : v);
    level.store(next, std::memory_order_relaxed);
    return next;
}

void VEXO_OPENGL_FINAL_FX::repaintOverlay()
{
    ++overlayRepaints;
    repaint();
}

// Runs the view's time-based state: GL requests first, then pointer and menus, then the levels.
// Changes that need the overlay redrawn are gathered in repaintNow, so a tick ends in one repaint
// at most from here.
void VEXO_OPENGL_FINAL_FX::timerTick()
{
    // A hidden view leaves before lastTick is updated. The first tick after it is shown therefore
    // sees the whole hidden time as dt, and running fades finish in one step.
    if (!isVisible())
        return;
    // The counter must exceed 30, so the request goes out on every 31st tick while the list is
    // empty.
    if (++tickCounter > listRequestTicks)
    {
        tickCounter = 0;
        if (getNumElements() == 0)
            postCommandId(CommandId::requestNodeViews);
    }
    const juce::uint32 now = GuiClock::now();
    const float dt = float(now - lastTick) * 0.001f;
    lastTick = now;

    // applySetting() leaves the change of mode to this point. The extra trigger gives a frame in
    // either mode, which matters when continuous repainting has just ended.
    if (repaintModePending)
    {
        repaintModePending = false;
        openGLContext.setContinuousRepainting(continuousRepaint.load(std::memory_order_relaxed));
        openGLContext.triggerRepaint();
        ++triggeredFrames;
    }
    // The exchange takes the request and clears it in one step, so one request gives one frame. In
    // continuous mode the exchange isn't reached, and a waiting request is met once that mode
    // ends.
    if (!continuousRepaint.load(std::memory_order_relaxed) &&
        frameRequest.exchange(false, std::memory_order_relaxed))
    {
        openGLContext.triggerRepaint();
        ++triggeredFrames;
    }

    bool repaintNow = model.repaintRequested.exchange(false, std::memory_order_relaxed);
    if (const float countdown = model.repaintCountdown.load(std::memory_order_relaxed);
        countdown > 0.0f)
    {
        // A countdown of 1 lasts a tenth of a second. The repaint comes on the tick that brings it
        // to zero, and the stored value never goes below that.
        const float next = countdown - dt * countdownPerSecond;
        model.repaintCountdown.store(next > 0.0f ? next : 0.0f, std::memory_order_relaxed);
        repaintNow = repaintNow || next <= 0.0f;
    }
    // With a rate of 0 this still falls by 0.5 a second, so a flash of 1 ends after two seconds.
    if (const float flash = model.switchFlash.level.load(std::memory_order_relaxed); flash > 0.0f)
        model.switchFlash.level.store(
            std::max(0.0f, flash - (model.switchFlash.rate + 0.05f) * 10.0f * dt),
            std::memory_order_relaxed);

    // When no display is found, the last known area stays in use.
    if (isShowing())
        if (const auto* d =
                juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds()))
            displayUserArea = d->userArea;

    // A movePointer callback takes precedence over the desktop call. With neither a callback nor a
    // display the pointer stays put, but the cursor is still made normal and the request cleared.
    if (mouseHideEnabled && restoreMousePending)
    {
        if (movePointer)
            movePointer(pressScreenPosition);
        else if (!juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            juce::Desktop::setMousePosition(pressScreenPosition);
        setMouseCursor(juce::MouseCursor::NormalCursor);
        restoreMousePending = false;
    }
    if (lockMenuPending)
        showLockMenu();
    if (morphMenuPending)
        showMorphMenu();

    // A level above 1 is cut to 1 on the first tick, then sinks to 0.7 in about two thirds of a
    // second. A level at or under the floor is left alone, so 0 keeps the hint hidden.
    if (const float hint = audioHintLevel.load(std::memory_order_relaxed); hint > audioHintFloor)
    {
        audioHintLevel.store(
            std::max(audioHintFloor, std::min(1.0f, hint - audioHintPerSecond * dt)),
            std::memory_order_relaxed);
        repaintNow = true;
    }
    if (wheelIndicatorLevel.load(std::memory_order_relaxed) > 0.0f &&
        fadeToward(wheelIndicatorLevel, false, wheelIndicatorPerSecond, dt) == 0.0f)
    {
        wheelIndicatorOn = false;
        wheelIndicatorElement = -1;
    }

    // The levels below repaint only on a tick that moved them.
    const auto fade = [&](std::atomic<float>& level, bool up, float rate)
    {
        const float before = level.load(std::memory_order_relaxed);
        if (fadeToward(level, up, rate, dt) != before)
            repaintNow = true;
    };
    fade(updateHintLevel, updateMarker > updateDropFloor, dropHintPerSecond);
    fade(packDropLevel, dropHintKind != 0, dropHintPerSecond);
    // While the box is shown it is repainted on every tick, even at full opacity. When closing,
    // repaints stop once the opacity reaches zero.
    if (aboutBoxShown)
    {
        fade(aboutLinkFade, aboutLinkHover, aboutPerSecond);
        fadeToward(aboutOpacity, true, aboutPerSecond, dt);
        repaintNow = true;
    }
    else
        fade(aboutOpacity, false, aboutPerSecond);
    for (int m = 0; m < 4; ++m)
        fade(lockModeFades[m], lockModeFlags[m], lockFadePerSecond);
    if (hoveredOption >= 0)
        fade(optionTipLevel, true, optionTipPerSecond);
    else
    {
        fade(optionTipLevel, false, optionTipPerSecond);
        // The help text is looked up by this number, so it may be dropped only when the strip has
        // faded out.
        if (optionTipLevel.load(std::memory_order_relaxed) == 0.0f)
            lastShownOption = -1;
    }

    if (dragging)
    {
        fadeToward(dragLevelA, true, dragRisePerSecond, dt);
        if (fineDrag)
        {
            finePulsePhase += finePulsePerSecond * dt;
            // The pulse swings between 0.25 and 0.75, about two and a half times a second at 16
            // radians per second.
            finePulseLevel = juce::jlimit(0.0f, 1.0f, std::sin(finePulsePhase) * 0.25f + 0.5f);
        }
        else
            finePulseLevel = 1.0f;
        fadeToward(dragLevelB, true, glowRisePerSecond, dt);
    }
    else
    {
        // The last element stays known until its level has run out, so the fall still has an
        // element to belong to.
        if (fadeToward(dragLevelA, false, dragFallPerSecond, dt) == 0.0f)
            lastActiveElement = -1;
        finePulseLevel = 1.0f;
        fadeToward(dragLevelB, false, glowFallPerSecond, dt);
    }

    {
        const juce::ScopedLock sl(elementLock);
        // The element being dragged keeps its flash. With no drag, -1 matches no index and every
        // flash decays.
        const int held = dragging ? model.activeElement.load() : -1;
        for (int i = 0; i < model.size(); ++i)
        {
            NodeViewState* e = model.element(i);
            if (e == nullptr)
                continue;
            if (e->flash > 0.0f)
            {
                if (i != held)
                    e->flash = juce::jlimit(0.0f, maxFlash, e->flash - flashFallPerSecond * dt);
                // This also covers the tick that brings the flash to zero, so the final state gets
                // drawn.
                repaintNow = true;
            }
            if (e->trigger.inputFlag != 0)
                repaintNow = true;
        }
    }
    if (repaintNow)
        repaintOverlay();
}

juce::PopupMenu VEXO_OPENGL_FINAL_FX::lockMenu(bool anyLockMode)
{
    juce::PopupMenu m;
    m.addItem(itemLockAll, TRANS("Lock All"));
    m.addItem(itemLockNone, TRANS("Lock None"));
    m.addSeparator();
    // Greyed out when no lock mode is on, since there is nothing to leave.
    m.addItem(itemExitLockMode, TRANS("Exit Lock Mode"), anyLockMode);
    return m;
}

juce::PopupMenu VEXO_OPENGL_FINAL_FX::morphMenu(bool insertAllowed)
{
    juce::PopupMenu m;
    m.addItem(itemInsertMorph, TRANS("INSERT THIS MORPH"), insertAllowed);
    m.addItem(itemStartWithMorph, TRANS("START WITH THIS MORPH"));
    return m;
}

// Menus are asynchronous: the press that dismisses one may never reach the view, so the
// swallowing of the next press lasts only while the menu is open.
void VEXO_OPENGL_FINAL_FX::showLockMenu()
{
    // Cleared before the menu opens; otherwise the next tick would open another one.
    lockMenuPending = false;
    const bool anyMode =
        std::any_of(std::begin(lockModeFlags), std::end(lockModeFlags), [](bool b) { return b; });
    ignoreNextPress = true;
    AsyncDialogs::showMenu(this, lockMenu(anyMode),
                           [this](int choice)
                           {
                               ignoreNextPress = false;
                               if (choice == itemLockAll || choice == itemLockNone)
                               {
                                   std::fill(std::begin(userLockFlags), std::end(userLockFlags),
                                             choice == itemLockAll);
                                   // The flags are filled first, because this call and the repaint
                                   // both work from them.
                                   writeUserLocks();
                                   sendToParent(GuiCommandId::pageLast);
                                   repaint();
                               }
                               else if (choice == itemExitLockMode)
                                   sendToParent(GuiCommandId::pageNone);
                           });
}

void VEXO_OPENGL_FINAL_FX::showMorphMenu()
{
    morphMenuPending = false;
    ignoreNextPress = true;
    AsyncDialogs::showMenu(
        this, morphMenu(morphInsertAllowed),
        [this](int choice)
        {
            ignoreNextPress = false;
            // Without a destination or a shape the choice has no effect beyond clearing the state.
            if (!morphDestinationFound || morphShape == nullptr)
                return finishMorphMenu();
            if (choice == itemInsertMorph)
            {
                const int c = morphShapeCount;
                // p is the shape the source value points at, or 0 when there is just one. With
                // four shapes and p at 1, the element is then set to choice 2 of 5, the place
                // after p in the longer list.
                const int p = c > 1 ? quantizeChoiceIndex(morphSourceValue, c - 1) : 0;
                post(guiCommand, CommandId::insertShape, morphDestination, 0.0f, 0.0f, 0.0f, p, 0,
                     payloadObject(new ShapePayload(std::move(morphShape))), nullptr);
                // The release that asked for the menu has already let go of its element.
                setElementValue(model.activeElement, 0, choiceIndexToNormalised(p + 1, c + 1));
                return finishMorphMenu();
            }
            if (choice != itemStartWithMorph)
                return finishMorphMenu();
            // The question is asynchronous too, so the shape and its destination must outlive this
            // callback. That is why finishMorphMenu() is called inside the answer, for both OK and
            // Cancel, and not after this call.
            AsyncDialogs::askOkCancel(
                this, TRANS("Delete All Current Shapes ?"),
                TRANS("Delete All Current Shapes, and start with this morph shape ?"),
                [this](bool ok)
                {
                    // The shape is checked again because it may have been released while the
                    // question was open.
                    if (ok && morphShape != nullptr)
                    {
                        post(guiCommand, CommandId::replaceLibrary, morphDestination, 0.0f, 0.0f,
                             0.0f, 0, 0, payloadObject(new ShapePayload(std::move(morphShape))),
                             nullptr);
                        setElementValue(model.activeElement, 0, 0.0f);
                    }
                    finishMorphMenu();
                });
        });
}

// With these cleared, a menu choice arriving later fails the check at the start of the callback
// and posts nothing.
void VEXO_OPENGL_FINAL_FX::finishMorphMenu()
{
    morphShape.reset();
    morphDestinationFound = false;
    morphDestination = GeneratorAddress::none();
}

void VEXO_OPENGL_FINAL_FX::applySetting(int index, bool value)
{
    // The value is stored before its effect is applied. An index outside the table isn't stored.
    if (index >= 0 && index < numPreferences)
        settings[size_t(index)] = value;
    switch (index)
    {
    case prefAllowEscKey:
    case prefOpenGLFast:
        // Both write the one switch: whichever was applied last decides.
        continuousRepaint.store(value, std::memory_order_relaxed);
        // The GL context isn't touched here; the next tick of a visible view passes the new mode
        // on to it.
        repaintModePending = true;
        break;
    case prefShowAnimation:
        animation.store(value, std::memory_order_relaxed);
        break;
    case prefOpenGLActive:
        repaintOverlay();
        break;
    case prefMouseWheel:
        mouseWheelEnabled = value;
        break;
    case prefWaveform:
        waveform.store(value, std::memory_order_relaxed);
        break;
    case prefMouseHide:
        mouseHideEnabled = value;
        break;
    default:
        break;
    }
}
