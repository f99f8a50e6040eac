/*
 * Shows one line of help text and animates it from a millisecond clock. Three values between 0 and
 * 1 carry the animation: pulse, crossFade and textVisibility. setActive and setText put the first
 * two at their starting points, step moves all three by the elapsed time and asks for a repaint
 * while one of them is moving, and paint turns them into alphas, radii and thicknesses without
 * changing any state.
 */
#include "gui/shell/VEXO_HELP.h"

#include "gui/shell/ColourBytes.h"
#include "gui/shell/FontTable.h"
#include "gui/shell/GuiClock.h"

#include <cmath>

namespace
{
using colourbytes::alphaByte;

juce::Colour withAlpha(juce::Colour c, float a)
{
    return c.withAlpha(alphaByte(a));
}

// The ring thickness at full size, a fraction of the line's height.
constexpr float ringThickness = 0.17321429f;
} // namespace

VEXO_HELP::VEXO_HELP()
{
    startTimer(tickMs);
}

VEXO_HELP::~VEXO_HELP()
{
    stopTimer();
}

void VEXO_HELP::mouseDown(const juce::MouseEvent&)
{
    if (panelStyle)
        textVisibleWanted = !textVisibleWanted;
}

void VEXO_HELP::setActive(bool on)
{
    isActive = on;
    pulse = 0.0f;
    // Without this, the first step after the timer had been stopped would count the whole pause as
    // elapsed time and finish the ripple at once.
    lastTickMs = GuiClock::now();
    if (on)
        startTimer(tickMs);
    else
        stopTimer();
}

void VEXO_HELP::setText(const juce::String& text, int id)
{
    // After a withdrawal the next text is taken even with the id shown before it.
    if (lastRequestedId == -1 && id != -1)
        currentId = -1;
    // A withdrawal clears only the flag. currentText stays, so paint still has words to draw while
    // step lowers textVisibility.
    if (id == -1)
        hasText = false;
    else if (id != currentId)
    {
        currentId = id;
        previousText = currentText;
        currentText = text;
        crossFade = 1.0f;
        hasText = true;
    }
    lastRequestedId = id;
}

void VEXO_HELP::step()
{
    const uint32_t now = GuiClock::now();
    const float dt = float(now - lastTickMs) * 0.001f;
    lastTickMs = now;

    if (crossFade > 0.0f)
    {
        // A 10 ms tick takes off 0.049, so the fade lasts about 21 ticks. After a long gap dt can
        // be large; the limit still lands on exactly 0, which ends these repaints.
        crossFade = juce::jlimit(0.0f, 1.0f, crossFade - crossFadePerSecond * dt);
        repaint();
    }
    if (pulse < 1.0f)
    {
        pulse = juce::jmin(1.0f, pulse + pulsePerSecond * dt);
        repaint();
    }
    if (hasText && textVisibleWanted)
    {
        if (textVisibility < 1.0f)
        {
            textVisibility = juce::jlimit(0.0f, 1.0f, textVisibility + visibilityPerSecond * dt);
            repaint();
        }
    }
    else if (textVisibility > 0.0f)
    {
        textVisibility = juce::jlimit(0.0f, 1.0f, textVisibility - visibilityPerSecond * dt);
        repaint();
    }
}

void VEXO_HELP::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w < 1 || h < 1)
        return;
    const float a = float(h);
    g.fillAll(juce::Colours::black);

    if (!panelStyle)
    {
        // Glyph and first ring stay solid white until pulse passes this threshold, about 0.23 s
        // with help on and 0.05 s with it off, then fade as pulse nears 1.
        const float t = isActive ? 0.15f : 0.035f;
        const int c = int(0.12f * a);
        const int d = int(0.1f * a);
        const int e = int(a);
        const bool rippling = pulse > t;
        const juce::Colour grey(rippleColour);
        const juce::Colour white(textColour);

        const juce::Colour glyphGrey =
            grey.withBrightness(juce::jmin(1.0f, grey.getBrightness() * 0.9f));
        g.setColour(rippling ? withAlpha(glyphGrey, 1.0f - pulse) : white);
        g.setFont(FontTable::font("default serif", a));
        g.drawText("?", juce::Rectangle<int>(c, 0, e, e), juce::Justification::centred, true);

        g.setColour(rippling ? withAlpha(grey, 1.0f - std::sqrt(pulse)) : white);
        const float r1 = (0.3f * pulse + 0.5f) * a * 0.26f;
        g.drawEllipse(float(d) - r1, -r1, float(e) + 2.0f * r1, float(e) + 2.0f * r1,
                      ringThickness * a);

        // The second ring brightens until 3 * pulse * pulse reaches 1 at pulse 0.58, then drops
        // steeply. At pulse 0.8, q is 1.92 and becomes 0.54 to the eighth power, about 0.007; at
        // pulse 1 it is 0.
        float q = 3.0f * pulse * pulse;
        if (q > 1.0f)
            q = std::pow(juce::jlimit(0.0f, 1.0f, 1.5f - 0.5f * q), 8.0f);
        g.setColour(withAlpha(grey, 0.5f * q));
        const float r2 = (1.6f * pulse + 0.1f) * a * 0.25f;
        g.drawEllipse(float(d) - r2, -r2, float(e) + 2.0f * r2, float(e) + 2.0f * r2,
                      (1.0f - 0.99f * pulse) * ringThickness * a);

        g.setColour(juce::Colour(separatorColour));
        g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, 1.0f, a));
    }

    g.setFont(FontTable::font("Arial", (panelStyle ? 0.31f : 0.34f) * a));
    const juce::Colour white(textColour);
    const auto drawLine = [&](const juce::String& text, float alpha)
    {
        g.setColour(withAlpha(white, alpha));
        g.drawFittedText(text, 0, 0, w, h, juce::Justification::centred, 2, 0.0f);
    };
    // The two alphas add up to textVisibility: with crossFade 0.25 and full visibility the new
    // text gets 0.75 and the old one 0.25.
    if (crossFade > 0.0f)
    {
        drawLine(currentText, (1.0f - crossFade) * textVisibility);
        drawLine(previousText, crossFade * textVisibility);
    }
    else
        drawLine(currentText, textVisibility);
}
