/*
 * Turns the editor's fading overlay state into a list of drawing items and then draws that list.
 * plan works out places, font heights and colours from State and the size alone, without a
 * Graphics; paint walks the result, rings first, then texts, then the cover over both. Fades are
 * only read here, so they have to be advanced elsewhere between calls.
 */
#include "gui/shapeeditor/CurveOverlay.h"

#include "gui/shapeeditor/ToolTable.h"
#include "gui/shell/ColourBytes.h"
#include "gui/shell/FontTable.h"
#include "plugin/params/ParameterText.h"

#include <algorithm>
#include <cmath>

namespace curveoverlay
{
namespace
{
using colourbytes::alphaByte;

constexpr juce::uint32 kWhite = 0xffffffff;
constexpr juce::uint32 kLightGreen = 0xff90ee90;
constexpr int kMidiNoteMax = 127;
constexpr int kNoteOffset = 48;
constexpr int kCaptureCaptionTool = 31;

juce::Colour withAlpha(juce::uint32 argb, float a)
{
    return juce::Colour(argb).withAlpha(alphaByte(a));
}

// Each channel c becomes 255 - (255 - c) / 1.4.
juce::Colour brighter(juce::Colour c)
{
    // Light green's red of 144 becomes 255 - 111 / 1.4 = 175 after the cut to a byte; 255 stays
    // 255, so nothing overflows.
    auto up = [](juce::uint8 v) { return juce::uint8(255.0f - (255.0f - float(v)) / 1.4f); };
    return juce::Colour(up(c.getRed()), up(c.getGreen()), up(c.getBlue()), c.getAlpha());
}

juce::Rectangle<float> around(juce::Point<float> p, float r)
{
    return {p.x - r, p.y - r, std::max(0.0f, 2.0f * r), std::max(0.0f, 2.0f * r)};
}

void clickMarkers(const State& s, float w, float h, Plan& out)
{
    const juce::Point<float> p = s.clickPoint;
    const float t = 0.01f * h;
    const float q = 0.04f * h;
    // A square centred on the click, sized by the height alone. At h = 500, q is 20, the box 280
    // px wide and the text 47.6 px high; bottom justification puts the words below the rings.
    const juce::Rectangle<float> textBox(p.x - 7.0f * q, p.y - 7.0f * q, 14.0f * q, 14.0f * q);
    const float textHeight = 0.34f * 7.0f * q;
    if (s.leftClickFade > 0.0f)
    {
        const float f = s.leftClickFade;
        const float r = clickRadius(f, h);
        const juce::Colour c = withAlpha(kWhite, std::sqrt(f));
        out.rings.push_back({around(p, r), t, c});
        if (s.clickWasDouble)
        {
            // Line widths straddle the ellipse, so the inner ring ends at r + 0.5t and this one
            // starts at r + 3.5t, leaving a gap of 3t between them.
            out.rings.push_back({around(p, r + 5.0f * t), 3.0f * t, c});
            out.texts.push_back(
                {"Double Click", textBox, textHeight, juce::Justification::centredBottom, c});
        }
    }
    if (s.rightClickFade > 0.0f)
    {
        const float f = s.rightClickFade;
        const juce::Colour c = withAlpha(kLightGreen, std::sqrt(f));
        out.rings.push_back({around(p, clickRadius(f, h)), t, c});
        out.texts.push_back(
            {"Right Click", textBox, textHeight, juce::Justification::centredBottom, c});
    }
    // The fade is halved before the root, so the text is fully opaque at 2 and about 0.71 at 1.
    if (s.shiftFade > 0.0f)
        out.texts.push_back({"SHIFT DOWN",
                             {0.0f, 0.0f, w, h},
                             5.34f * q,
                             juce::Justification::centred,
                             withAlpha(kLightGreen, std::sqrt(s.shiftFade / 2.0f))});
}

juce::Rectangle<float> inset20(int w, int h, float shift)
{
    // The shift moves the box sideways without changing its size; a side of 40 px or less leaves
    // no room between the margins and becomes 0.
    return {shift + 20.0f, 20.0f, w > 40 ? float(w - 40) : 0.0f, h > 40 ? float(h - 40) : 0.0f};
}
} // namespace

juce::String captionText(int tool)
{
    // The curve editor's actions (11 to 29) show their tool caption; the capture has no button.
    if (tool == kCaptureCaptionTool)
        return "CAPTURE";
    if (tool >= tools::randomReorder && tool <= tools::undo)
        if (const tools::ToolRow* row = tools::toolRow(tool))
            return row->caption;
    return {};
}

float clickRadius(float fade, float height)
{
    // The ring grows as it fades: at height 500, fade 1 gives 0.49 * 20 = 9.8 px and fade 0 gives
    // 2.89 * 20 = 57.8 px.
    const float grow = 1.7f - fade;
    return grow * grow * 0.04f * height;
}

Plan plan(const State& s, int width, int height)
{
    Plan out;
    if (width < 1 || height < 1)
        return out;
    const float w = float(width), h = float(height);

    if (s.showClicks)
        clickMarkers(s, w, h, out);

    if (s.noteLabelFade > 0.0f)
    {
        const float f = s.noteLabelFade;
        juce::String name;
        // The sum can leave the MIDI range, so it is clamped before it is named: base 40 with note
        // 0 gives -8 and is shown as note 0.
        formatMidiNoteName(name,
                           std::clamp(s.noteBase + s.noteNumber - kNoteOffset, 0, kMidiNoteMax));
        out.texts.push_back({name, inset20(width, height, 0.0f), h * (0.17f * f + 0.2f),
                             juce::Justification::centred, withAlpha(kWhite, 0.17f * f)});
    }

    if (s.captionFade > 0.0f && s.captionTool >= 0)
    {
        const float f = s.captionFade;
        const float size = 0.03f * f + 0.2f;
        const float span = s.selectionEnd - s.selectionStart;
        float fontHeight = h * size;
        int shift = 0;
        // With a selection the caption shrinks to its share of the width and moves to its centre.
        // For 0.5 to 1.0 at 800 px, the font is halved and the shift is 600 - 400 = 200. Without
        // one it stays centred at full size.
        if (span > 0.0f)
        {
            fontHeight *= span;
            shift = int((s.selectionStart + s.selectionEnd) * 0.5f * w) - width / 2;
        }
        out.texts.push_back({captionText(s.captionTool), inset20(width, height, float(shift)),
                             fontHeight, juce::Justification::centred,
                             withAlpha(kWhite, 0.17f * f)});
    }

    if (s.selectModeCaptionFade > 0.0f)
    {
        const float f = s.selectModeCaptionFade;
        out.texts.push_back({"SELECT MODE",
                             {float(width - width / 6), 1.0f, float(width / 6), float(height / 5)},
                             h * (0.01f * f + 0.045f) * 0.7f,
                             juce::Justification::centredTop,
                             brighter(juce::Colour(kLightGreen)).withAlpha(alphaByte(0.75f * f))});
    }

    if (s.cover > 0.0f)
        out.cover = juce::Colours::black.withAlpha(alphaByte(std::clamp(s.cover, 0.0f, 1.0f)));
    return out;
}

void paint(juce::Graphics& g, const Plan& plan)
{
    for (const Ring& r : plan.rings)
    {
        g.setColour(r.colour);
        g.drawEllipse(r.bounds, r.lineWidth);
    }
    for (const Text& t : plan.texts)
    {
        // captionText returns an empty string for a tool without a caption, and plan still lists
        // that entry.
        if (t.text.isEmpty())
            continue;
        g.setColour(t.colour);
        g.setFont(FontTable::font("Impact", t.fontHeight, juce::Font::italic));
        g.drawText(t.text, t.area, t.justification, true);
    }
    if (plan.cover)
        g.fillAll(*plan.cover);
}
} // namespace curveoverlay
