/*
 * Turns mouse gestures into writes to a bound KnobValue and draws the knob from that same record.
 * Drag, double click and wheel all go through setValue(), which stores first and then posts
 * knobValue to the parent. A press saves the start value and the screen position that the drag and
 * the release rely on. The ring follows arcValue and the pointer follows value, so the two can
 * show different amounts.
 */
#include "gui/shell/VEXO_SG_KNOB.h"

#include "gui/shell/GuiCommandIds.h"

namespace
{
void postToParent(juce::Component& c, int id)
{
    if (auto* parent = c.getParentComponent())
        parent->postCommandMessage(id);
}

// The system pointer moves only where a display exists (a display-less test has none to warp).
void moveSystemPointer(const juce::MouseInputSource& source, juce::Point<float> screenPos)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;
    // setScreenPosition() is not const, so a copy of the source is used; the copy still refers to
    // the same pointer device.
    juce::MouseInputSource(source).setScreenPosition(screenPos);
}

void fillRing(juce::Graphics& g, juce::Rectangle<float> circle, float from, float to,
              float innerProportion, juce::Colour colour)
{
    juce::Path p;
    p.addPieSegment(circle, from, to, innerProportion);
    g.setColour(colour);
    g.fillPath(p);
}

// Capping at half of each side shrinks a narrow rectangle onto its own centre. For 40 by 100
// reduced by 24.6, the width becomes 0 and the height 50.8.
juce::Rectangle<float> reducedOrEmpty(juce::Rectangle<float> r, float by)
{
    return r.reduced(juce::jmin(by, r.getWidth() * 0.5f), juce::jmin(by, r.getHeight() * 0.5f));
}
} // namespace

// Pointing at the knob's own record means valueRecord is never null, even before bind() is called.
VEXO_SG_KNOB::VEXO_SG_KNOB() : movePointer(moveSystemPointer), valueRecord(&unbound)
{
    setOpaque(false);
    setSize(512, 512);
}

void VEXO_SG_KNOB::setValue(float v)
{
    // Nothing is clamped here; a caller must pass a value already in range, as the wheel handler
    // does.
    valueRecord->value = v;
    postToParent(*this, GuiCommandId::knobValue);
}

void VEXO_SG_KNOB::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}
void VEXO_SG_KNOB::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void VEXO_SG_KNOB::mouseDown(const juce::MouseEvent& e)
{
    dragStartValue = valueRecord->value;
    pressScreenPosition = localPointToGlobal(e.position);
    e.source.enableUnboundedMouseMovement(true);
    setMouseCursor(juce::MouseCursor::NoCursor);
    isDragging = true;
    postToParent(*this, GuiCommandId::knobPressed);
}

void VEXO_SG_KNOB::mouseDrag(const juce::MouseEvent& e)
{
    // Moving 50 pixels up gives -50, worth 0.2 of the range at perPixel.
    const float pixels = float(juce::roundToInt(e.position.y - e.mouseDownPosition.y));
    setValue(knobDragValue(dragStartValue, pixels, perPixel));
    repaint();
}

void VEXO_SG_KNOB::mouseUp(const juce::MouseEvent& e)
{
    // Unbounded movement ends first: ending it puts the pointer inside the knob, and the press
    // point must win.
    e.source.enableUnboundedMouseMovement(false);
    // An empty std::function throws when called, hence the test.
    if (movePointer)
        movePointer(e.source, pressScreenPosition);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    isDragging = false;
    postToParent(*this, GuiCommandId::knobReleased);
    repaint();
}

void VEXO_SG_KNOB::mouseDoubleClick(const juce::MouseEvent&)
{
    setValue(valueRecord->defaultValue);
    repaint();
}

void VEXO_SG_KNOB::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!wheelEnabled)
        return;
    // Undoing isReversed makes the knob turn the same way under either system scroll direction. A
    // delta of 0.1 adds 0.05, or 0.005 with shift.
    const float dy = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    const float k = e.mods.isShiftDown() ? fineWheelStep : wheelStep;
    setValue(juce::jlimit(0.0f, 1.0f, valueRecord->value + k * dy));
}

bool VEXO_SG_KNOB::hitTest(int x, int y)
{
    // Only a disc takes the mouse: radius 150 at height 512, 75 at height 256. The corners and the
    // outer part of the ring let clicks through.
    const float h = float(getHeight());
    const juce::Point<float> centre(float(getWidth()) * 0.5f, h * 0.5f);
    return centre.getDistanceFrom({float(x), float(y)}) < h * 150.0f / 512.0f;
}

void VEXO_SG_KNOB::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    const float W = float(w);
    const float H = float(h);
    const float cx = W * 0.5f;
    const float cy = H * 0.5f;
    // Below 4 pixels r0 goes negative, which is why the circle radii are floored at zero.
    const int r0 = juce::jmin(w / 2, h / 2) - 2;
    const float radius = float(r0) * 0.73f * 0.94f;
    const auto circle = [cx, cy](float r)
    { return juce::Rectangle<float>(cx - r, cy - r, 2 * r, 2 * r); };
    const auto track = circle(juce::jmax(0.0f, 1.08f * radius));
    const auto ring = circle(juce::jmax(0.0f, 1.07f * radius));
    const KnobValue& kv = *valueRecord;
    const bool ringShown =
        kv.arcMode == KnobValue::arcFromMinimum || kv.arcMode == KnobValue::arcFromCentre;
    // Near 0.5 an arc from the centre would be too thin to see, so a fixed sliver of 0.08 radians
    // on each side of 12 o'clock replaces it.
    const bool atCentre = std::abs(kv.arcValue - 0.5f) < centreTolerance;
    const float arcEnd = angleOf(kv.arcValue);

    if (ringShown)
    {
        fillRing(g, track, startAngle, endAngle, 0.6f, juce::Colour(trackColour));
        if (kv.arcMode == KnobValue::arcFromMinimum)
            fillRing(g, ring, startAngle, arcEnd, 0.64f, juce::Colour(ringColour));
        else if (atCentre)
            fillRing(g, ring, 6.2031856f, 6.3631854f, 0.64f, juce::Colour(centreSliverColour));
        else
            fillRing(g, ring, centreAngle, arcEnd, 0.64f, juce::Colour(ringColour));
        juce::Path outline;
        outline.addPieSegment(track, startAngle, endAngle, 0.6f);
        g.setColour(juce::Colour(outlineColour));
        g.strokePath(outline,
                     juce::PathStrokeType(H * 0.0061f * 3.18f, juce::PathStrokeType::mitered,
                                          juce::PathStrokeType::butt));
    }

    const auto bounds = getLocalBounds().toFloat();
    g.setColour(juce::Colour(bodyColour));
    g.fillEllipse(reducedOrEmpty(bounds, 0.226f * H));
    g.setColour(juce::Colour(rimColour));
    g.drawEllipse(reducedOrEmpty(bounds, 0.246f * H), 1.0f);
    if (isHighlighted)
    {
        g.setColour(juce::Colour(highlightColour));
        g.fillEllipse(reducedOrEmpty(bounds, 0.22f * W));
    }

    // Pie angles start at 12 o'clock but cos and sin start at 3 o'clock, hence the quarter turn. A
    // value of 0.5 gives the direction (0, -1), straight up.
    const float b = angleOf(kv.value) - juce::MathConstants<float>::halfPi;
    const juce::Point<float> dir(std::cos(b), std::sin(b));
    const juce::Point<float> centre(cx, cy);
    const auto from = centre + dir * (0.15f * float(r0));
    const auto to = centre + dir * (0.46f * float(r0));
    const float thick = 0.05f * H;
    g.setColour(juce::Colour(pointerColour));
    g.drawLine({from, to}, thick);
    g.fillEllipse(juce::Rectangle<float>(thick, thick).withCentre(from));
    g.fillEllipse(juce::Rectangle<float>(thick, thick).withCentre(to));

    if (kv.arcMode == KnobValue::arcFromMinimum)
        fillRing(g, ring, startAngle, arcEnd, 0.64f, juce::Colour(glowColour));
    else if (kv.arcMode == KnobValue::arcFromCentre && !atCentre)
        fillRing(g, ring, centreAngle, arcEnd, 0.64f, juce::Colour(glowColour));
}
