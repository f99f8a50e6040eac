/*
 * Turns a press into a command id posted to the parent, and draws the button as a triangle or a
 * die face. Style and direction are fixed at construction and choose both the id and the picture.
 * The mouse handlers keep the hover and pressed flags, which paint turns into colours, while
 * resized prepares the triangle paths in advance.
 */
#include "gui/shell/VEXO_SG_SELECTOR_ARROW.h"

#include "gui/shell/GuiCommandIds.h"

namespace
{
// Snaps a corner to whole coordinates: at a width of 33, 0.2 * 33 = 6.6 becomes 7.
juce::Point<float> vertex(float x, float y)
{
    return {float(juce::roundToInt(x)), float(juce::roundToInt(y))};
}

void addTriangle(juce::Path& p, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    p.startNewSubPath(a);
    p.lineTo(b);
    p.lineTo(c);
    p.closeSubPath();
}
} // namespace

VEXO_SG_SELECTOR_ARROW::VEXO_SG_SELECTOR_ARROW(bool dir, int st) : direction(dir), style(st)
{
    // Calls resized() at once, so both triangles exist before the owner lays the button out.
    setSize(100, 100);
}

int VEXO_SG_SELECTOR_ARROW::pressCommand() const
{
    if (style == die)
        return GuiCommandId::random;
    return direction ? GuiCommandId::next : GuiCommandId::previous;
}

void VEXO_SG_SELECTOR_ARROW::mouseEnter(const juce::MouseEvent&)
{
    isHovered = true;
    repaint();
}

void VEXO_SG_SELECTOR_ARROW::mouseExit(const juce::MouseEvent&)
{
    isHovered = false;
    repaint();
}

void VEXO_SG_SELECTOR_ARROW::mouseDown(const juce::MouseEvent&)
{
    auto* parent = getParentComponent();
    if (!audioRunning)
    {
        if (parent != nullptr)
            parent->postCommandMessage(GuiCommandId::pressedWhileIdle);
        return;
    }
    // Posting is asynchronous: the parent acts after this handler has returned.
    if (parent != nullptr)
        parent->postCommandMessage(pressCommand());
    isPressed = true;
    repaint();
}

void VEXO_SG_SELECTOR_ARROW::mouseUp(const juce::MouseEvent&)
{
    isPressed = false;
    repaint();
}

void VEXO_SG_SELECTOR_ARROW::resized()
{
    const float w = float(getWidth());
    const float h = float(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    // A path accumulates sub-paths, so without clearing, the old triangles would be drawn too.
    leftTriangle.clear();
    rightTriangle.clear();
    addTriangle(leftTriangle, vertex(0.8f * w, 0.2f * h), vertex(0.8f * w, 0.8f * h),
                vertex(0.2f * w, 0.5f * h));
    addTriangle(rightTriangle, vertex(0.2f * w, 0.2f * h), vertex(0.2f * w, 0.8f * h),
                vertex(0.8f * w, 0.5f * h));
}

void VEXO_SG_SELECTOR_ARROW::paint(juce::Graphics& g)
{
    const float w = float(getWidth());
    const float h = float(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;

    if (style == triangle)
    {
        // Hover wins over pressed.
        juce::uint32 fill = bodyColour;
        if (isPressed)
            fill = pressedColour;
        if (isHovered)
            fill = hoverColour;
        const juce::Path& p = direction ? rightTriangle : leftTriangle;
        g.setColour(juce::Colour(fill));
        g.fillPath(p);
        // Pressing a hovered triangle keeps the hover fill; only the outline changes, from
        // translucent white to grey.
        g.setColour(juce::Colour(isHovered && !isPressed ? hoverOutlineColour : outlineColour));
        g.strokePath(p, juce::PathStrokeType(1.0f));
        return;
    }

    // Die: pressed wins over hover.
    juce::uint32 body = bodyColour;
    if (isHovered)
        body = dieHoverColour;
    if (isPressed)
        body = hoverColour;
    // Margin, corners and pips scale with height alone. At 100 by 100 the box spans 15 to 85 and
    // the outer pips centre on 33 and 67. Below a width of 0.3 * h the box width stops at zero.
    const float e = 0.15f * h;
    const juce::Rectangle<float> box(e, e, juce::jmax(0.0f, w - 2.0f * e),
                                     juce::jmax(0.0f, h - 2.0f * e));
    g.setColour(juce::Colour(body));
    g.fillRoundedRectangle(box, e);

    g.setColour(juce::Colour(pipColour));
    const float d = 0.15f * h;
    const float o = 0.17f * h;
    const auto c = box.getCentre();
    const juce::Point<float> pips[] = {
        c, {c.x - o, c.y - o}, {c.x + o, c.y - o}, {c.x + o, c.y + o}, {c.x - o, c.y + o}};
    for (const auto& p : pips)
        g.fillEllipse(p.x - 0.5f * d, p.y - 0.5f * d, d, d);
}
