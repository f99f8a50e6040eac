/*
 * Draws and animates a round plus button and passes hover and clicks to its parent as posted
 * messages. The timer calls step(), which turns elapsed time into the fade, hover and bob values
 * that paint() reads. The timer stops when an animation has run out, and mouseEnter starts it
 * again.
 */
#include "gui/shell/VEXO_FX_LOAD.h"

#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"

#include <cmath>

VEXO_FX_LOAD::VEXO_FX_LOAD() : lastTickMs(GuiClock::now())
{
    // Both bars 6 units thick, crossing one unit above the centre.
    const float outline[][2] = {{3, -21}, {3, -4}, {20, -4}, {20, 2},   {3, 2},   {3, 19},
                                {-3, 19}, {-3, 2}, {-20, 2}, {-20, -4}, {-3, -4}, {-3, -21}};
    plusPath.startNewSubPath(outline[0][0], outline[0][1]);
    for (size_t i = 1; i < std::size(outline); ++i)
        plusPath.lineTo(outline[i][0], outline[i][1]);
    plusPath.closeSubPath();
    setSize(600, 400);
    setOpaque(false);
    startTimer(tickMs);
}

VEXO_FX_LOAD::~VEXO_FX_LOAD()
{
    stopTimer();
}

void VEXO_FX_LOAD::mouseEnter(const juce::MouseEvent&)
{
    isHovered = true;
    bobPhase = bobAngle = 0.0f;
    // The timer may have been stopped for a long time; without this the first step would count the
    // whole pause as elapsed time.
    lastTickMs = GuiClock::now();
    startTimer(tickMs);
    if (auto* p = getParentComponent())
        p->postCommandMessage(GuiCommandId::addButtonHover);
}

void VEXO_FX_LOAD::mouseDown(const juce::MouseEvent&)
{
    if (auto* p = getParentComponent())
        p->postCommandMessage(GuiCommandId::addButtonClick);
}

bool VEXO_FX_LOAD::hitTest(int x, int y)
{
    // The circle sits right of the middle: at 90 x 30 its centre is (65.7, 15) and its radius
    // 11.25. The bob is left out, so the clickable area stays still.
    const float w = float(getWidth());
    const float h = float(getHeight());
    return juce::Point<float>(float(x), float(y)).getDistanceFrom({0.73f * w, 0.5f * h}) <
           0.75f * h / 2.0f;
}

void VEXO_FX_LOAD::step()
{
    const uint32_t now = GuiClock::now();
    // Hidden or disabled: only the time is recorded, so nothing jumps when shown again.
    if (!isEnabled() || !isVisible())
    {
        lastTickMs = now;
        return;
    }
    const float dt = float(now - lastTickMs) * 0.001f;
    lastTickMs = now;

    if (fadeIn < 1.0f)
    {
        // Starting at -0.2 and rising 1.15 per second, the value passes zero after about 0.17 s.
        // paint() uses it only as a gate, so the button appears whole and not gradually.
        fadeIn += fadeInPerSecond * dt;
        if (fadeIn >= 1.0f)
        {
            fadeIn = 1.0f;
            stopTimer();
        }
        repaint();
    }
    if (!isHovered)
    {
        if (hoverLevel <= 0.0f)
            return;
        hoverLevel -= hoverFallPerSecond * dt;
        if (hoverLevel <= 0.0f)
        {
            hoverLevel = 0.0f;
            stopTimer();
        }
    }
    else if (hoverLevel < 1.0f)
        hoverLevel = std::min(1.0f, hoverLevel + hoverRisePerSecond * dt);

    bobPhase += bobPerSecond * dt;
    if (bobPhase >= 1.0f)
        bobPhase -= 1.0f;
    // The power bends the pace of the swing but maps 0 to 0 and 1 to a full turn, so the wrap of
    // bobPhase causes no visible jump.
    bobAngle = std::pow(bobPhase, 0.88f) * 6.2831855f;
    repaint();
}

void VEXO_FX_LOAD::paint(juce::Graphics& g)
{
    const float W = float(getWidth());
    const float H = float(getHeight());
    if (W <= 0.0f || H <= 0.0f || fadeIn <= 0.0f)
        return;
    const float unit = W / 3.0f;
    const float D = 0.8f * unit;
    const float r = D / 2.0f;
    const float left = 0.73f * W - r;
    const float top = 0.5f * H - r + std::sin(bobAngle) * (isHovered ? 1.0f : 0.0f) * unit * 0.04f;
    // Brightness runs from 0.45 at rest to 1 when fully hovered.
    const float p = hoverLevel * 0.55f + 0.45f;

    const juce::Colour light(lightGrey);
    g.setColour(juce::Colour(darkGrey).interpolatedWith(light, p));
    g.fillEllipse(left, top, D, D);
    g.setColour(light.withAlpha(juce::uint8(juce::jlimit(0, 255, juce::roundToInt(p * 255.0f)))));
    g.drawEllipse(left, top, D, D, 0.3f);

    // Scales the 60-unit design to the circle: with a diameter of 24 the factor is 0.4, and the
    // 40-unit bars become 16 pixels long.
    const auto t = juce::AffineTransform::scale(D / 60.0f).translated(left + r, top + r);
    g.setColour(juce::Colour(plusColour));
    g.fillPath(plusPath, t);
    g.strokePath(
        plusPath,
        juce::PathStrokeType(0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), t);
}
