/*
 * Implements a two-state button whose click flips isOn and posts one of two ids to the parent. The
 * base class handles the mouse, colours and frame, and leaves the picture to drawPicture. Its
 * timer runs from mouse enter to mouse exit; the gear button uses the ticks to turn, the question
 * mark button ignores them.
 */
#include "gui/shell/VEXO_PAGE_TOGGLE.h"

#include "gui/shell/CogPicture.h"

#include "gui/shell/FontTable.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"

#include <cmath>

VEXO_PAGE_TOGGLE::VEXO_PAGE_TOGGLE(int on, int off) : onId(on), offId(off)
{
    // An opaque component must cover its whole area itself, which the black fill at the start of
    // paint does.
    setOpaque(true);
}

VEXO_PAGE_TOGGLE::~VEXO_PAGE_TOGGLE()
{
    stopTimer();
}

void VEXO_PAGE_TOGGLE::mouseEnter(const juce::MouseEvent&)
{
    isHovered = true;
    repaint();
    startTimer(tickMs);
}

void VEXO_PAGE_TOGGLE::mouseExit(const juce::MouseEvent&)
{
    isHovered = false;
    repaint();
    stopTimer();
}

// isOn flips before the id is chosen and posted, so a parent that reads it on arrival sees the new
// state. The timer is left alone, so a gear keeps turning after a click although its face shows
// unhovered.
void VEXO_PAGE_TOGGLE::mouseDown(const juce::MouseEvent&)
{
    isOn = !isOn;
    // The new state shows unhovered until the mouse comes back.
    isHovered = false;
    if (auto* p = getParentComponent())
        p->postCommandMessage(isOn ? onId : offId);
    repaint();
}

juce::Colour VEXO_PAGE_TOGGLE::faceColour() const
{
    if (isOn)
        return juce::Colour(isHovered ? 0xfff8f8f8 : 0xffd3d3d3);
    return juce::Colour(isHovered ? 0xff808080 : 0xff555555);
}

void VEXO_PAGE_TOGGLE::paint(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    if (W < 1 || H < 1)
        return;
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colour(frameColour));
    // The rectangle starts one pixel outside, so only its right and bottom edges fall within the
    // component.
    g.drawRect(-1, -1, W + 1, H + 1, 1);
    drawPicture(g, float(W), float(H), faceColour());
}

VEXO_PREFERENCE_SHOW::VEXO_PREFERENCE_SHOW()
    : VEXO_PAGE_TOGGLE(GuiCommandId::settingsOn, GuiCommandId::settingsOff),
      lastTickMs(GuiClock::now())
{
    setSize(600, 400);
}

void VEXO_PREFERENCE_SHOW::step()
{
    const uint32_t now = GuiClock::now();
    // Not reset on entering: the first step after a hover adds the whole time away.
    gearAngle += float(now - lastTickMs) * 0.001f * turnPerSecond;
    lastTickMs = now;
    repaint();
}

void VEXO_PREFERENCE_SHOW::drawPicture(juce::Graphics& g, float w, float h, juce::Colour face)
{
    // One unit of gearAngle is 18 degrees. At 2.5 units per second the gear turns 45 degrees a
    // second, a full turn in 8 seconds.
    constexpr float tenthOfHalfTurn = 0.31415927f;
    drawCog(g, 0.5f * w, 0.5f * h, 0.3f * w, 0.33f * w, gearAngle * tenthOfHalfTurn, face);
}

VEXO_HELP_SHOW::VEXO_HELP_SHOW() : VEXO_PAGE_TOGGLE(GuiCommandId::helpOn, GuiCommandId::helpOff) {}

void VEXO_HELP_SHOW::drawPicture(juce::Graphics& g, float w, float h, juce::Colour face)
{
    g.setColour(face);
    g.setFont(FontTable::font("default serif", 0.5482143f * w));
    g.drawText("?", juce::Rectangle<float>(0.0f, 0.0f, w, h), juce::Justification::centred, true);
    // The vertical offset also comes from the width, so ring and glyph line up only on a roughly
    // square button. At 56 by 56 the ring's box starts at 9 and is 37 across.
    g.drawEllipse(9.0f / 56.0f * w, 9.0f / 56.0f * w, 37.0f / 56.0f * w, 37.0f / 56.0f * w,
                  4.7f / 56.0f * w);
}
