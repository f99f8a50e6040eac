/*
 * Holds one knob with its value record and gives the knob's generic messages an identity. The knob
 * is bound to knobValue and reports through handleCommandMessage, which posts this holder's own
 * change or release id to the parent. Pointer entries, on the holder or through knobEntry on the
 * knob, go up as one shared hover id.
 */
#include "gui/shell/VEXO_KNOB_SHOW.h"

#include "gui/shell/FontTable.h"
#include "gui/shell/GuiCommandIds.h"

#include <array>

namespace
{
const std::array<const char*, 18> captions = {"In",   "Up",  "Down",   "Inertia", "Morph", "Rate",
                                              "Sync", "REC", "Retrig", "Resync",  "A",     "D",
                                              "S",    "R",   "Trig",   "Other",   "Proc",  "Mixer"};

// Posting is asynchronous: the parent handles the id after the current handler has returned.
// Without a parent the message is dropped.
void postToParent(juce::Component& c, int id)
{
    if (auto* parent = c.getParentComponent())
        parent->postCommandMessage(id);
}
} // namespace

// The caption index is the distance from the first change id, so a change id of
// knobHolderChangeFirst + 3 is captioned "Inertia".
VEXO_KNOB_SHOW::VEXO_KNOB_SHOW(int change, int toggle, int release)
    : changeId(change), toggleId(toggle), releaseId(release),
      captionIndex(change - GuiCommandId::knobHolderChangeFirst)
{
    knob.bind(knobValue);
    addAndMakeVisible(knob);
    // The knob covers most of the holder: a pointer that comes in over it enters the knob, not
    // the holder, and still counts as entering the holder.
    knob.addMouseListener(&knobEntry, false);
    setSize(200, 200);
}

// The knob is a member declared after its record, so it goes first.
VEXO_KNOB_SHOW::~VEXO_KNOB_SHOW()
{
    // knobEntry is declared after the knob and therefore destroyed before it, so the knob must
    // drop its pointer to it here.
    knob.removeMouseListener(&knobEntry);
}

juce::String VEXO_KNOB_SHOW::captionFor(int index)
{
    if (index < 0 || index >= int(captions.size()))
        return {};
    return captions[size_t(index)];
}

void VEXO_KNOB_SHOW::mouseEnter(const juce::MouseEvent&)
{
    postToParent(*this, GuiCommandId::knobHolderHover);
}

void VEXO_KNOB_SHOW::KnobEntry::mouseEnter(const juce::MouseEvent& e)
{
    holder.mouseEnter(e);
}

void VEXO_KNOB_SHOW::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    // Only the height counts. At height 200 the knob is 164 square from y 38, so it overlaps the
    // lower part of the 60 high caption strip.
    const int side = juce::roundToInt(0.82f * float(h));
    knob.setBounds(0, juce::roundToInt(0.19f * float(h)), side, side);
    knob.setAlpha(1.0f);
}

void VEXO_KNOB_SHOW::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h < 1)
        return;
    const juce::Rectangle<int> strip(0, 0, w, juce::roundToInt(0.3f * float(h)));
    g.setColour(juce::Colour(stripColour));
    g.drawRect(strip, 1);
    const juce::String caption = captionFor(captionIndex);
    if (caption.isEmpty())
        return;
    g.setFont(FontTable::font("Tahoma", float(juce::roundToInt(0.3f * float(w)))));
    g.setColour(juce::Colour(captionColour));
    g.drawText(caption, strip, juce::Justification::centred, true);
}

void VEXO_KNOB_SHOW::handleCommandMessage(int id)
{
    if (id == GuiCommandId::knobValue)
    {
        // Stored before posting, so the parent finds the new value here when the change id
        // arrives.
        lastValue = knobValue.value;
        postToParent(*this, changeId);
    }
    else if (id == GuiCommandId::knobReleased)
        postToParent(*this, releaseId);
}
