/*
 * Turns the last pair of peaks handed in into falling bars, one step per timer tick. setLevels
 * only stores its input; step measures the elapsed time, moves the hover fade, advances both
 * channels and asks for a repaint, and paint draws that state without changing it. Falls are
 * scaled by elapsed seconds, so a late tick does not alter their speed.
 */
#include "gui/shell/VEXO_VUMETER.h"

#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"

#include <cmath>

VEXO_VUMETER::VEXO_VUMETER(int index) : meterIndex(index), lastTickMs(GuiClock::now())
{
    setSize(600, 400);
    // An opaque component must cover its whole area itself, which paint does with its black fill.
    setOpaque(true);
    startTimer(tickMs);
}

VEXO_VUMETER::~VEXO_VUMETER()
{
    stopTimer();
}

void VEXO_VUMETER::mouseDown(const juce::MouseEvent&)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    if (meterIndex == 0)
        parent->postCommandMessage(GuiCommandId::inputMeterClicked);
    else if (meterIndex == 1)
        parent->postCommandMessage(GuiCommandId::outputMeterClicked);
}

void VEXO_VUMETER::setLevels(float left, float right)
{
    levelIn[0] = left;
    levelIn[1] = right;
}

void VEXO_VUMETER::stepChannel(int c, float dt)
{
    // The mark fades before the clip test below, so a clip in this step is drawn at full strength;
    // afterwards it takes two seconds to vanish.
    clipMark[c] = juce::jlimit(0.0f, 1.0f, clipMark[c] - clipFallPerSecond * dt);
    if (levelShown[c] < levelIn[c])
        levelShown[c] = levelIn[c];
    else
        levelShown[c] -= levelFallPerSecond * dt;
    levelShown[c] = juce::jlimit(0.0f, 1.0f, levelShown[c]);
    if (levelShown[c] > clipLevel)
        clipMark[c] = 1.0f;

    // Zero has no logarithm; -200 lies below the starting peak of silentDb, so silence never
    // counts as a new peak.
    const float d = levelShown[c] > 0.0f ? 20.0f * std::log10(levelShown[c]) : -200.0f;
    float r = peakHold;
    if (d > peakDb[c])
    {
        peakDb[c] = d;
        r = 1.0f;
    }
    // Both channels drain the one hold, so a 30 ms tick takes 2 x 0.024 from it and a full hold
    // lasts about 0.6 s. A new peak on either side refills it for both.
    r -= holdFallPerSecond * dt;
    if (r <= 0.0f)
    {
        peakDb[c] = d;
        peakHold = 0.0f;
    }
    else
        peakHold = std::min(r, 1.0f);
}

void VEXO_VUMETER::step()
{
    const uint32_t now = GuiClock::now();
    // The unsigned difference stays right when the millisecond counter wraps.
    const float dt = float(now - lastTickMs) * 0.001f;
    lastTickMs = now;
    const float target = isHovered || isSelected ? 1.0f : 0.0f;
    hoverFade = target > hoverFade ? std::min(target, hoverFade + hoverPerSecond * dt)
                                   : std::max(target, hoverFade - hoverPerSecond * dt);
    stepChannel(0, dt);
    stepChannel(1, dt);
    repaint();
}

juce::String VEXO_VUMETER::peakText(int channel) const
{
    const float db = peakDb[channel];
    if (db <= infDb)
        return "-inf.";
    return juce::String(db, 1) + " dB";
}

void VEXO_VUMETER::fillLevelBar(juce::Graphics& g, juce::Rectangle<float> area, float level)
{
    const float w = area.getWidth();
    // The width cannot go negative: level 0.25 in a 200 wide area leaves 200 - 150 = 50.
    g.fillRect(area.withWidth(w - std::min(w, (1.0f - level) * w)));
}

void VEXO_VUMETER::drawScale(juce::Graphics& g, float x0, float y0, float w, float h) const
{
    if (hoverFade <= 0.0f)
        return;
    const auto attenuation = [&](float p) { return int(std::floor(-20.0f * std::log10(p / w))); };
    const juce::Colour white(0xffffffff);

    // Each tick found draws the one before it; the 0 dB end is never drawn.
    struct Tick
    {
        float q;
        int a;
        bool first;
    };
    const auto forEachTick = [&](auto&& draw)
    {
        float q = x0;
        bool first = true;
        // Starts one pixel in, since the logarithm needs a position above zero.
        for (float p = x0 + 1.0f; p < x0 + w + 1.0f; p += 1.0f)
        {
            // A tick is the last pixel of a whole-dB step divisible by 3. With w = 300, pixel 212
            // gives 3 and pixel 213 gives 2, so 212 is the 3 dB tick, where a bar of level 0.707
            // ends.
            const int a = attenuation(p - x0);
            if (a == attenuation(p - x0 + 1.0f) || a % 3 != 0)
                continue;
            draw(Tick{q, a, first});
            q = p;
            first = false;
        }
    };

    g.setColour(white.withAlpha(0.9f * hoverFade));
    forEachTick([&](const Tick& t) { g.drawLine(t.q, y0, t.q, y0 + h, 0.3f); });

    g.setColour(white.withAlpha(0.7f * hoverFade));
    g.setFont(juce::Font(juce::Font::getDefaultSansSerifFontName(),
                         juce::jlimit(0.1f, 10000.0f, 0.75f * 0.31f * h), juce::Font::italic));
    forEachTick(
        [&](const Tick& t)
        {
            // The first call carries the left edge, which is no tick, so it gets no label.
            if (t.first || t.a > 22)
                return;
            // The position is that of the tick before, 3 dB further down: finding 0 dB at the
            // right end labels pixel 212 of 300 "-3dB".
            const int v = t.a + 3;
            if (v == 18 || v == 21)
                return;
            g.drawFittedText("-" + juce::String(v) + "dB", int(t.q) + 2, 0, int(1.24f * h),
                             int(0.31f * h), juce::Justification::centredLeft, 1, 0.5f);
        });
}

void VEXO_VUMETER::paint(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    // Also keeps the width-to-height division below from dividing by zero.
    if (W < 1 || H < 1)
        return;
    const float Wf = float(W);
    const float Hf = float(H);
    g.fillAll(juce::Colours::black);

    const juce::Colour bar(barColour);
    const auto barFill = [&](int c)
    {
        auto colour =
            bar.withAlpha(barAlpha).interpolatedWith(bar.withAlpha(barHoverAlpha), hoverFade);
        if (clipMark[c] > 0.0f)
            colour = colour.interpolatedWith(juce::Colour(clipColour), clipMark[c]);
        return colour;
    };
    const float barW = std::max(0.0f, Wf - 1.4f);
    g.setColour(barFill(0));
    fillLevelBar(g, {0.7f, 0.7f, barW, std::max(0.0f, 0.5f * Hf - 1.4f)}, levelShown[0]);
    g.setColour(barFill(1));
    fillLevelBar(g, {0.7f, 0.5f * Hf + 0.7f, barW, std::max(0.0f, Hf - 0.5f * Hf - 1.4f)},
                 levelShown[1]);

    if (hoverFade > 0.0f)
    {
        g.setColour(juce::Colour(0x00e0e0e0).interpolatedWith(juce::Colours::white, hoverFade));
        g.setFont(juce::Font(0.33f * Hf, juce::Font::italic));
        g.drawFittedText(peakText(0), 0, 2, W - 6, H - 4, juce::Justification::topRight, 1, 0.5f);
        g.drawFittedText(peakText(1), 0, 2, W - 6, H - 4, juce::Justification::bottomRight, 1,
                         0.5f);
    }
    if (Wf / Hf >= 3.0f)
        drawScale(g, 0.0f, 0.0f, Wf, Hf);

    g.setColour(juce::Colour(frameColour));
    // The left and top edges fall outside the component. Here the right edge lands on the last
    // pixel column; the wider rectangle pushes it out too, leaving just the bottom line.
    if (meterIndex == 0 || meterIndex == 1)
        g.drawRect(-2, -1, W + 2, H + 1, 1);
    else
        g.drawRect(-2, -1, W + 4, H + 1, 1);

    if (bypassed)
    {
        g.setColour(juce::Colour(bypassColour));
        g.setFont(juce::Font(0.5f * Hf, juce::Font::italic));
        g.drawFittedText("BYPASS - NO PLAY", 2, 2, std::max(0, W - 4), std::max(0, H - 4),
                         juce::Justification::centred, 1, 0.5f);
    }
}
