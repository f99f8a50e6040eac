/*
 * Works out the strings, boxes and font heights the overlay writes, and leaves the painting to the
 * caller. elementOverlay first reads a one-character prefix of the label, which decides whether
 * texts are drawn at all and whether the value is forced on; only then does it cut the label at
 * the first colon and lay out caption and value through textBox. The caption's line count from
 * captionText stretches its box. The remaining functions are independent of it and turn a number,
 * an index, a name or a wrapper type into text.
 */
#include "gui/mainview/OverlayText.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "gui/mainview/DisplayElements.h"
#include "gui/shell/FontTable.h"
#include "plugin/params/ParameterText.h"

#include <cmath>

namespace
{
constexpr const char* families[OverlayText::familyCount] = {"Arial",
                                                            "Arial Black",
                                                            "Comic Sans MS",
                                                            "Courier New",
                                                            "Georgia",
                                                            "Impact",
                                                            "Lucida Console",
                                                            "Lucida Sans Unicode",
                                                            "Palatino Linotype",
                                                            "Tahoma",
                                                            "Times New Roman",
                                                            "Trebuchet MS",
                                                            "Verdana",
                                                            "Symbol",
                                                            "MS Serif",
                                                            "MS Sans Serif",
                                                            "Webdings",
                                                            "Wingdings"};

constexpr int paramUndoCaptions = 0;
constexpr int colourCaption = 7;
constexpr int colourValue = 8;
// Half the height of a caption or value box, in view heights.
constexpr float halfBoxHeight = 0.025f;
// Largest distance of the label's place from (0.5, 0.5) at which a switch still gets its caption
// here.
constexpr float centredTolerance = 0.01f;
constexpr float centredXTolerance = 0.0007f;
constexpr float fontToBox = 0.95f;

// The label box of the element's caption or value text: centred on (cx, cy), as wide as the
// label needs, grown by k = size * 3 - 0.42 of its own size on each side.
juce::Rectangle<float> textBox(float cx, float cy, float halfWidth, float size)
{
    const juce::Rectangle<float> box(cx - halfWidth, cy - halfBoxHeight, 2.0f * halfWidth,
                                     2.0f * halfBoxHeight);
    // k is 0 at size 0.14 and negative below it, which shrinks the box. Size 0.24 gives 0.3, so
    // the height goes from 0.05 to 0.08.
    const float k = size * 3.0f - 0.42f;
    return box.expanded(box.getWidth() * k, box.getHeight() * k);
}

juce::String trimmedLeading(const juce::String& s, juce::juce_wchar c)
{
    int n = 0;
    while (n < s.length() && s[n] == c)
        ++n;
    return s.substring(n);
}
} // namespace

OverlayText::FontChoice OverlayText::fontChoice(float value)
{
    // Families repeat once per style, so index 20 is family 2, Comic Sans MS, in italic. The table
    // lookup relies on an index of 0 to 53.
    const int i = quantizeChoiceIndex(value, fontCount);
    const char* style = i < familyCount ? "Regular" : i < 2 * familyCount ? "Italic" : "Bold";
    return {families[i % familyCount], style};
}

juce::Font OverlayText::font(const char* family, const char* style, float height)
{
    return FontTable::font(family, height).withTypefaceStyle(style);
}

juce::Font OverlayText::font(float value, float height)
{
    const FontChoice c = fontChoice(value);
    return font(c.family, c.style, height);
}

juce::String OverlayText::captionText(const juce::String& label, bool undoCaptions, int& lines)
{
    juce::String t = label;
    // The cut has to come before the line breaks, or the semicolon of ";-" would become one:
    // "Low;Cut;-x" ends as "Low" and "Cut" on two lines.
    if (const int cut = t.indexOfIgnoreCase(";-"); cut >= 0)
        t = t.substring(0, cut);
    lines = 1;
    while (t.containsChar(';'))
    {
        const int at = t.indexOfChar(';');
        t = t.substring(0, at) + "\n" + t.substring(at + 1);
        ++lines;
    }
    // Matches the whole caption, upper and lower case included.
    if (undoCaptions && t == "Resync")
        t = "UNDO";
    else if (undoCaptions && t == "trig")
        t = "DONE";
    return t;
}

OverlayText::ElementOverlay OverlayText::elementOverlay(const NodeViewState& e,
                                                        const ElementState& s)
{
    ElementOverlay o;
    juce::String name = juce::String::fromUTF8(e.finalLabel);
    // The early return leaves caption and value empty, whatever the element's flash.
    if (name.startsWith("-"))
    {
        o.drawsTexts = false;
        return o;
    }
    bool forced = false;
    if (name.startsWith("+"))
    {
        o.active = s.dragged || s.pressed || s.wheeled;
        forced = o.active;
        // A run of plus signs is stripped whether or not the element is active, so "++Gain" is
        // laid out as "Gain".
        name = trimmedLeading(name, '+');
    }
    else if (name.startsWith("*"))
    {
        // Shows the value for as long as the element is visible, without a flash.
        forced = s.visible;
        name = trimmedLeading(name, '*');
    }
    // Beyond showing the value, this level picks its text below: altText while it is above 0, else
    // text, which then appears only for a forced value.
    const float flash = o.active ? 1.0f : e.flash;
    o.valueShown = forced || flash > 0.0f;

    const juce::String label = name.upToFirstOccurrenceOf(":", false, false);
    const float L = float(label.length());
    const float* place = e.labelPlacement;
    const float lx = place[0];
    const float ly = place[1];
    const float cxMid = e.x + e.w * 0.5f;
    const float cyMid = e.y + e.h * 0.5f;
    const bool centred = std::hypot(lx - 0.5f, ly - 0.5f) < centredTolerance;
    // Only a switch that is on, latches and has its label in the middle gets a caption, and not if
    // the fourth colour component truncates to 0.
    if (label.isNotEmpty() && e.viewKind == DisplayElements::kindSwitch && e.positions[0] > 0.5f &&
        e.parameters[DisplayElements::paramLatching] > 0.01f && centred &&
        int(e.colours[colourCaption][3]) != 0)
    {
        // Snaps a tiny horizontal offset to exactly the middle; larger ones count double, like the
        // vertical.
        const float m = std::abs(lx - 0.5f) < centredXTolerance ? 0.0f : 2.0f;
        const float hw = halfBoxHeight * (0.7f * L / s.viewAspect + 0.05f);
        o.captionBox = textBox(cxMid + (lx - 0.5f) * m, cyMid + (ly - 0.5f) * 2.0f, hw, place[2]);
        o.caption = captionText(label, e.parameters[paramUndoCaptions] > 0.0f, o.captionLines);
        // Taken before the box grows for extra lines, so the font keeps the height of one line.
        o.captionFontHeight = o.captionBox.getHeight() * fontToBox;
        o.captionBox.setHeight(o.captionBox.getHeight() * float(o.captionLines));
    }

    if (o.valueShown)
    {
        if (e.viewKind == DisplayElements::kindMorphShape)
        {
            // A morph shape shows SP as a factor, 2.5 as "x 2.50", and leaves the text empty at 1
            // or below.
            if (s.visible && e.shape != nullptr && e.shape->SP > 1.0f)
                o.valueText = "x " + juce::String(e.shape->SP, 2);
        }
        else
            o.valueText = juce::String::fromUTF8(flash > 0.0f ? e.altText : e.text);
        // The width follows the label's length, not the value's. With 6 characters and aspect 3,
        // half of it is 0.025 * (4.2 + 0.15) = 0.10875 before growing.
        const float hw = halfBoxHeight * s.viewAspect * (0.7f * L / s.viewAspect + 0.05f);
        o.valueBox = textBox(cxMid + (place[4] - 0.5f) * 2.0f, cyMid + (place[5] - 0.5f) * 2.0f, hw,
                             place[6]);
        o.valueFontHeight = o.valueBox.getHeight() * fontToBox;
    }
    return o;
}

juce::String OverlayText::selectorCellCaption(int unit, int j)
{
    juce::String t;
    switch (unit)
    {
    case 17:
        return j == 0 ? juce::String("Off") : juce::String(j);
    case 25:
        // Cell numbers become the 0..1 value that the parameter's own formatter expects: 11
        // choices put cell 5 at 0.5, and the modulo wraps cell 11 to the first.
        formatFilterTypeText(t, float(j % 11) / 10.0f);
        return t;
    case 51:
        return juce::String(j + 1);
    case 53:
    {
        static const char* const captions[] = {"OFF", "R", "R-12", "F", "F-12", "O", "O-12"};
        return j >= 0 && j < int(std::size(captions)) ? juce::String(captions[j]) : juce::String();
    }
    case 63:
        formatOffOr1To10Text(t, float(j % 11) / 10.0f);
        return t;
    case 68:
        formatOffOrNumberText(t, float(j % 16) / 15.0f);
        return t;
    case 76:
        formatFilterTypeTextExt(t, float(j % 15) / 14.0f);
        return t;
    case 77:
        formatModulatorTypeText(t, float(j % 6) / 5.0f);
        return t;
    default:
        return {};
    }
}

juce::String OverlayText::updateHintText(int n)
{
    // 107 gives 7 and ends in "1.0.7"; 123 gives 23 and ends in "1.2.3".
    const int m = n - 100;
    juce::String t("Drop to Update to 1.");
    if (m < 10)
        return t + "0." + juce::String(m);
    return t + juce::String(m / 10) + "." + juce::String(m % 10);
}

juce::String OverlayText::optionHelpText(int index)
{
    // The position in this table is the row's index, so an insertion moves the help of the rows
    // after it.
    static const char* const texts[] = {
        "Enable to use ESCAPE Key to exit Editor.",
        "Enable to use maximum of openGL speed available, when off, FPS is limited to 35 FPS",
        "Enable to use MIDI Note input from your host routing.",
        "Enable to make appear circle when mouse click in editor for video purposes",
        "Enable to let MIDI go thru (usefull in some host)",
        "Enable for full OpenGL graphics, disable for faster GUI",
        "Enable to enable/disable OPENGL",
        "Enables MouseWheel control for knobs.",
        "Enable/Disable Latency compensation for Matrix Gate best detection. Changing will need a "
        "restart of the plugin.",
        "Enable/Disable Waveform graphic update.",
        "Hide Mouse Cursor while knob move (may not work on Windows 10)",
        "If disabled, all audio files will be saved on desktop (export/drag). Enable to set a "
        "specific export location.\nNOTE: When dragging audio files, the original file will be on "
        "export location. ",
    };
    return index >= 0 && index < int(std::size(texts)) ? juce::String(texts[index])
                                                       : juce::String();
}

juce::String OverlayText::aboutProductName(const juce::String& productName)
{
    juce::String t = productName;
    if (t.startsWith("QELM "))
        t = t.trimCharactersAtStart("QELM ");
    if (t.endsWith(" 15"))
        t = t.trimCharactersAtEnd(" 15");
    return t.toUpperCase();
}

juce::String OverlayText::versionLine(juce::AudioProcessor::WrapperType wrapper)
{
    using W = juce::AudioProcessor::WrapperType;
    // Stays a blank for a wrapper type without a case, so the line then ends after the dash.
    const char* format = " ";
    switch (wrapper)
    {
    case W::wrapperType_VST:
        format = "VST";
        break;
    case W::wrapperType_VST3:
        format = "VST3";
        break;
    case W::wrapperType_AudioUnit:
    case W::wrapperType_AudioUnitv3:
        format = "Audio Unit";
        break;
    case W::wrapperType_AAX:
        format = "AAX";
        break;
    case W::wrapperType_Standalone:
        format = "Standalone";
        break;
    case W::wrapperType_Unity:
        format = "Unity";
        break;
    default:
        break;
    }
    return juce::String("Version ") + "1.4.0" + " - " + format;
}
