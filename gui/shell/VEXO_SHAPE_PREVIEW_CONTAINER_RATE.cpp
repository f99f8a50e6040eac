/*
 * Holds one number between minRate and maxRate, edited by typing in a label or by stepping with
 * two arrows. Both ways end in setRate, which clamps the value, posts rateChanged to the parent if
 * asked, and writes the accepted value back into the label. A timer watches for the label's editor
 * opening or closing and swaps the colours. At the minimum the caption RATE is drawn, and some
 * higher values get an "x" over the label.
 */
#include "gui/shell/VEXO_SHAPE_PREVIEW_CONTAINER_RATE.h"

#include "gui/shell/FontTable.h"
#include "gui/shell/GuiCommandIds.h"

#include <cmath>

VEXO_SHAPE_PREVIEW_CONTAINER_RATE::VEXO_SHAPE_PREVIEW_CONTAINER_RATE()
{
    rateLabel.setText(juce::String(double(minRate)), juce::dontSendNotification);
    rateLabel.setFont(FontTable::font("Tahoma", 15.0f, juce::Font::bold));
    rateLabel.setJustificationType(juce::Justification::centred);
    // Double-click only; leaving the field keeps what was typed.
    rateLabel.setEditable(false, true, false);
    rateLabel.addListener(this);
    addAndMakeVisible(rateLabel);
    addAndMakeVisible(decreaseArrow);
    addAndMakeVisible(increaseArrow);
    setRate(minRate, false);
    setSize(200, 50);
    startTimer(timerMs);
}

VEXO_SHAPE_PREVIEW_CONTAINER_RATE::~VEXO_SHAPE_PREVIEW_CONTAINER_RATE()
{
    rateLabel.removeListener(this);
}

float VEXO_SHAPE_PREVIEW_CONTAINER_RATE::rateFromText(const juce::String& text)
{
    // JUCE reads "nan" as NaN, which would pass any limit: it counts as no number.
    const float x = text.getFloatValue();
    // Text that starts with no number reads as 0 and is then clamped like any other value.
    return std::isnan(x) ? minRate : juce::jlimit(minRate, maxRate, x);
}

void VEXO_SHAPE_PREVIEW_CONTAINER_RATE::setRate(float x, bool notify)
{
    // The limit compares with < only, so NaN would slip through it and be stored.
    rate = std::isnan(x) ? minRate : juce::jlimit(minRate, maxRate, x);
    repaint();
    // The message arrives later, when the new rate is already stored for the parent to read.
    if (notify)
        if (auto* parent = getParentComponent())
            parent->postCommandMessage(GuiCommandId::rateChanged);
    // Sent without notification, since labelTextChanged would otherwise call setRate again.
    rateLabel.setText(juce::String(double(rate)), juce::dontSendNotification);
    applyScheme(rateScheme());
    rateLabel.setVisible(true);
}

void VEXO_SHAPE_PREVIEW_CONTAINER_RATE::applyScheme(const Scheme& s)
{
    rateLabel.setColour(juce::Label::backgroundColourId, juce::Colour(s.background));
    rateLabel.setColour(juce::Label::textColourId, juce::Colour(s.text));
    rateLabel.setColour(juce::Label::outlineColourId, juce::Colour(s.outline));
    rateLabel.setColour(juce::Label::textWhenEditingColourId, juce::Colour(s.editorText));
    rateLabel.setColour(juce::Label::backgroundWhenEditingColourId,
                        juce::Colour(s.editorBackground));
    rateLabel.setColour(juce::TextEditor::highlightColourId, juce::Colour(s.editorHighlight));
    // An open field took its colours when it opened.
    if (auto* editor = rateLabel.getCurrentTextEditor())
    {
        editor->setColour(juce::TextEditor::textColourId, juce::Colour(s.editorText));
        editor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(s.editorBackground));
        editor->setColour(juce::TextEditor::highlightColourId, juce::Colour(s.editorHighlight));
        // Text already in the editor keeps its own colour; setting textColourId affects only what
        // is typed next.
        editor->applyColourToAllText(juce::Colour(s.editorText));
    }
}

bool VEXO_SHAPE_PREVIEW_CONTAINER_RATE::showsTimesSign() const
{
    // Above the minimum, 12 gets the sign, while 12.5 and 100 do not.
    return !rateLabel.isBeingEdited() && rate > minRate && rate < 100.0f &&
           rate == std::floor(rate);
}

void VEXO_SHAPE_PREVIEW_CONTAINER_RATE::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0 || rate > minRate || rateLabel.isBeingEdited())
        return;
    g.setFont(FontTable::font("Tahoma", 0.9f * float(h)));
    const juce::Rectangle<int> box(0, 0, w, h);
    const auto just = juce::Justification::centredTop;
    g.setColour(juce::Colours::black);
    // Four black copies, each one pixel off diagonally, form an outline; the coloured text must
    // come last to lie on top.
    for (auto offset : {juce::Point<int>(-1, -1), {1, -1}, {1, 1}, {-1, 1}})
        g.drawText("RATE", box + offset, just, false);
    g.setColour(juce::Colour(captionColour));
    g.drawText("RATE", box, just, false);
}

void VEXO_SHAPE_PREVIEW_CONTAINER_RATE::paintOverChildren(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0 || !showsTimesSign())
        return;
    const auto lb = rateLabel.getBounds();
    // The offset is a percentage of the label's height. Centred text starts further left with two
    // digits, so the sign moves too: at height 50 it sits 16 pixels in for 4 and 13 for 12.
    const int k = rate < 10.0f ? 33 : 26;
    g.setColour(juce::Colours::black);
    g.setFont(FontTable::font("Tahoma", 0.9f * float(lb.getHeight())));
    g.drawText("x", lb.withX(lb.getX() + k * lb.getHeight() / 100),
               juce::Justification::centredLeft, false);
}

void VEXO_SHAPE_PREVIEW_CONTAINER_RATE::resized()
{
    const float w = float(getWidth());
    const int h = getHeight();
    if (getWidth() <= 0 || h <= 0)
        return;
    // At a width of 200 the arrows take 37 pixels each, at 0 and 163, and the label runs from 37
    // to 156.
    const int side = juce::roundToInt(0.1867f * w);
    rateLabel.setBounds(side, 0, juce::roundToInt(0.5967f * w), h);
    decreaseArrow.setBounds(0, 0, side, h);
    increaseArrow.setBounds(juce::roundToInt(0.8133f * w), 0, side, h);
    rateLabel.setFont(FontTable::font("Tahoma", float(juce::roundToInt(0.93f * float(h)))));
}

void VEXO_SHAPE_PREVIEW_CONTAINER_RATE::handleCommandMessage(int id)
{
    // These are the ids a triangle arrow posts. Steps keep a fraction, so 2.5 goes to 3.5, and a
    // step past a limit is clamped but still reported.
    if (id == GuiCommandId::previous)
        setRate(rate - 1.0f, true);
    else if (id == GuiCommandId::next)
        setRate(rate + 1.0f, true);
}

void VEXO_SHAPE_PREVIEW_CONTAINER_RATE::timerCallback()
{
    if (!isEnabled() || !isVisible())
        return;
    const bool open = rateLabel.isBeingEdited();
    // editingColours remembers the last state applied, so colours change once per opening or
    // closing and not on every tick. While hidden or disabled the flag stays as it was, and the
    // change is picked up later.
    if (open && !editingColours)
    {
        editingColours = true;
        applyScheme(editing);
    }
    else if (!open && editingColours)
    {
        editingColours = false;
        applyScheme(rateScheme());
    }
}

void VEXO_SHAPE_PREVIEW_CONTAINER_RATE::labelTextChanged(juce::Label* label)
{
    // Rewrites the label too, so typed text that was out of range is replaced by the clamped
    // value.
    if (label == &rateLabel)
        setRate(rateFromText(rateLabel.getText()), true);
}
