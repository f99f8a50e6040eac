/*
 * Three small painted components: a close cross, a message box whose text fades, and a shadow
 * strip. The cross holds only its hover state and reports to its parent by command message. The
 * message box is driven by its own timer: show() sets the level, timerCallback() lowers it by
 * elapsed time, and paint() turns it into the text's alpha.
 */
#include "gui/shell/VEXO_SG_EDITOR_CLOSE.h"
#include "gui/shell/VEXO_SG_EDITOR_PROPS_LABEL.h"

#include "gui/shell/FontTable.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"

namespace
{
void postToParent(juce::Component& c, int id)
{
    if (auto* parent = c.getParentComponent())
        parent->postCommandMessage(id);
}
} // namespace

VEXO_SG_EDITOR_CLOSE::VEXO_SG_EDITOR_CLOSE()
{
    setOpaque(false);
    setSize(100, 100);
}

void VEXO_SG_EDITOR_CLOSE::mouseEnter(const juce::MouseEvent&)
{
    isHovered = true;
    postToParent(*this, GuiCommandId::closeHover);
    repaint();
}

void VEXO_SG_EDITOR_CLOSE::mouseExit(const juce::MouseEvent&)
{
    isHovered = false;
    repaint();
}

void VEXO_SG_EDITOR_CLOSE::mouseDown(const juce::MouseEvent&)
{
    postToParent(*this, GuiCommandId::shapeEditorClosed);
}

void VEXO_SG_EDITOR_CLOSE::paint(juce::Graphics& g)
{
    const float W = float(getWidth());
    const float H = float(getHeight());
    if (W <= 0.0f || H <= 0.0f)
        return;
    // At 100 by 100, L is 5 and J and K are 90, so the strokes run between 5 and 95 and are 11.25
    // thick.
    const float L = 0.05f * H;
    const float J = juce::jmax(0.0f, W - 0.1f * H);
    const float K = juce::jmax(0.0f, H - 0.1f * H);
    g.setColour(juce::Colour(isHovered ? hoverCrossColour : crossColour));
    g.drawLine(L, L, L + J, L + K, 0.125f * K);
    g.drawLine(L + J, L, L, L + K, 0.125f * K);
}

VEXO_SG_EDITOR_PROPS_LABEL::VEXO_SG_EDITOR_PROPS_LABEL() : lastTickMs(GuiClock::now())
{
    setSize(600, 400);
    startTimer(timerMs);
}

void VEXO_SG_EDITOR_PROPS_LABEL::show(const juce::String& text)
{
    message = text;
    messageLevel = shownLevel;
    repaint();
}

void VEXO_SG_EDITOR_PROPS_LABEL::timerCallback()
{
    const uint32_t now = GuiClock::now();
    if (!isEnabled() || !isVisible())
    {
        // The clock is kept current while the box is hidden or disabled, so that time is not taken
        // off the message in one jump later.
        lastTickMs = now;
        return;
    }
    // Unsigned subtraction stays right when the millisecond counter wraps. A 30 ms tick lowers the
    // level by 0.09.
    const float dt = float(now - lastTickMs) * 0.001f;
    lastTickMs = now;
    if (messageLevel > 0.0f)
    {
        messageLevel -= fallPerSecond * dt;
        repaint();
    }
}

void VEXO_SG_EDITOR_PROPS_LABEL::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w < 1 || h < 1)
        return;
    g.fillAll(juce::Colour(boxColour));
    g.setColour(juce::Colours::black);
    g.drawRect(juce::Rectangle<float>(1.0f, 1.0f, float(w - 2), float(h - 2)), 2.0f);
    if (messageLevel > 0.0f)
    {
        const auto alpha = juce::uint8(juce::roundToInt(juce::jmin(1.0f, messageLevel) * 255.0f));
        g.setColour(juce::Colours::white.withAlpha(alpha));
        g.setFont(FontTable::font("Tahoma", float(juce::roundToInt(0.43f * float(h))))
                      .withExtraKerningFactor(0.004f));
        g.drawFittedText(message, getLocalBounds(), juce::Justification::centred, 1);
    }
    // Stripes need h of at least 7, which keeps their height h - 6 positive. They are drawn after
    // the text and so tint it too.
    if (h - 4 > 2)
    {
        g.setColour(juce::Colour(stripeColour));
        for (int x = 0; x < w; x += 2)
            g.fillRect(x, 2, 1, h - 6);
    }
    g.setColour(juce::Colours::black);
    g.drawRect(getLocalBounds().toFloat(), 2.0f);
}

void VEXO_ARRAY_SHADOW::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    g.setGradientFill(juce::ColourGradient(juce::Colour(topColour), 0.0f, 0.0f,
                                           juce::Colours::transparentBlack, 0.0f,
                                           float(juce::roundToInt(1.0096f * float(h))), false));
    g.fillAll();
}
