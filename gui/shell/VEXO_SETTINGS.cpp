/*
 * Builds the options page and passes its switches on as preference commands. Each row selector
 * carries its preference index as id, and handleCommandMessage takes that id back, reads the row's
 * state and queues the write; the export path row first asks for a folder. setRowOn goes the other
 * way and shows a stored value without queuing anything. Apart from this, startFade and step run a
 * timed fade that paint uses to turn the cogwheel.
 */
#include "gui/shell/VEXO_SETTINGS.h"

#include "gui/shell/CogPicture.h"

#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"

#include <cmath>

namespace
{
// x and width are fractions of the page width. yRule is an index into the array ys that resized
// computes, so the two must be changed together.
struct RowLayout
{
    const char* caption;
    float x;
    int yRule; // 0: y1, 1: y2, 2: y3, 3: half the height
    float width;
};

// Row i is preference index i.
constexpr RowLayout rowLayout[VEXO_SETTINGS::rows] = {
    {"ESC Exits Editor", 0.1f, 0, 0.17f},   {"Fastest Anim.", 0.1f, 0, 0.17f},
    {"MIDI to Note", 0.55f, 0, 0.17f},      {"OBS MouseClick", 0.28f, 3, 0.17f},
    {"MIDI Thru", 0.55f, 1, 0.17f},         {"FULL OpenGL", 0.1f, 1, 0.17f},
    {"OpenGL Active", 0.1f, 2, 0.17f},      {"MouseWheel", 0.405f, 0, 0.17f},
    {"Latency Compensate", 0.7f, 0, 0.27f}, {"Waveform Graphic", 0.24f, 1, 0.17f},
    {"Mouse Hide", 0.405f, 1, 0.17f},       {"Custom Export Path", 0.405f, 2, 0.17f},
};

// The remaining rows are still created and keep their state, so setRowOn and isRowOn work for all
// twelve indices.
constexpr int shownRows[] = {1, 5, 7, 9, 10};

const char* const colourTargetNames[] = {"NO OPENGL",   "TRAILS",       "BACK",       "LFOS",
                                         "KNOB AROUND", "KNOB SHADOWS", "KNOBS 1",    "KNOBS 2",
                                         "KNOB GLOW",   "KNOB LINE",    "BUTTON OFF", "BUTTON ON"};
} // namespace

VEXO_SETTINGS::VEXO_SETTINGS()
{
    colourList = std::make_unique<VEXO_SG_SELECTOR>(colourListId, List);
    for (auto* name : colourTargetNames)
        colourList->addItem(name);
    colourList->setSelectedIndex(0);
    addAndMakeVisible(*colourList);
    for (int i = 0; i < rows; ++i)
    {
        // The loop index serves as selector id, help index and preference index at once.
        // colourListId is 200, far outside 0 to 11, so the list cannot be taken for a row.
        auto r = std::make_unique<VEXO_SG_SELECTOR>(i, Toggle);
        r->addItem(rowLayout[i].caption);
        r->helpIndex = i;
        addAndMakeVisible(*r);
        optionRows[size_t(i)] = std::move(r);
    }
}

VEXO_SETTINGS::~VEXO_SETTINGS()
{
    stopTimer();
}

void VEXO_SETTINGS::setRowOn(int i, bool on)
{
    if (i < 0 || i >= rows)
        return;
    row(i).isOn = on;
    row(i).repaint();
}

bool VEXO_SETTINGS::isRowOn(int i) const
{
    return i >= 0 && i < rows && optionRows[size_t(i)]->isOn;
}

void VEXO_SETTINGS::resized()
{
    const float w = float(getWidth());
    const float h = float(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    // At height 100 the four y positions are 1, 30, 59 and 50, selected by yRule 0 to 3.
    const int y1 = juce::roundToInt(0.01f * h);
    const int step = juce::roundToInt(0.29f * h);
    const int ys[] = {y1, step + y1, y1 + 2 * step, juce::roundToInt(0.5f * h)};
    for (int i = 0; i < rows; ++i)
    {
        const auto& l = rowLayout[i];
        auto& r = row(i);
        r.setBounds(juce::roundToInt(l.x * w), ys[l.yRule], juce::roundToInt(l.width * w),
                    juce::roundToInt(0.4f * h));
        // Every row is hidden and disabled first, so the list shownRows alone decides what the
        // user sees and can click.
        r.setVisible(false);
        r.setEnabled(false);
    }
    for (int i : shownRows)
    {
        row(i).setVisible(true);
        row(i).setEnabled(true);
    }
    colourList->setBounds(juce::roundToInt(0.8f * w), juce::roundToInt(0.51f * h),
                          juce::roundToInt(0.199f * w), juce::roundToInt(0.48f * h));
    colourList->setVisible(false);
    colourList->setEnabled(false);
}

void VEXO_SETTINGS::queuePreference(int i, bool on, char* pathBlock)
{
    postTwoIntsBlock(1, CommandId::writePreference, GeneratorAddress::zero(), i, on ? 1 : 0,
                     pathBlock);
}

void VEXO_SETTINGS::handleCommandMessage(int id)
{
    if (id >= 0 && id < rows)
    {
        const bool on = row(id).isOn;
        // Only switching the export path on needs a folder. Switching it off, like a change of any
        // other row, is queued at once without a path block.
        if (id != exportPathRow || !on)
        {
            queuePreference(id, on, nullptr);
            return;
        }
        AsyncDialogs::chooseFiles(
            this, "Set export directory",
            juce::File::getSpecialLocation(juce::File::userDesktopDirectory), {},
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
            [this](const juce::Array<juce::File>& picked)
            {
                // The block stays null when the dialog is cancelled or the choice is not a folder.
                // The preference is still queued as on, then without a path.
                char* block = nullptr;
                if (!picked.isEmpty() && picked[0].isDirectory())
                {
                    // The byte count leaves out the terminating zero, hence the + 1 below: a path
                    // of 511 bytes fits, one of 512 does not.
                    const juce::String path = picked[0].getFullPathName();
                    // A cut path would name another folder: one that does not fit goes as none.
                    if (path.getNumBytesAsUTF8() + 1 <= pathBlockBytes)
                        block = makeTextBlock(path.toRawUTF8(), pathBlockBytes);
                }
                queuePreference(exportPathRow, true, block);
            });
        return;
    }
    if (id >= GuiCommandId::optionLeft && id <= GuiCommandId::optionEnteredLast)
    {
        // These ids are handed over by a direct call, so the parent has dealt with them before
        // this returns; the theme message below is posted and arrives later.
        if (auto* p = getParentComponent())
            p->handleCommandMessage(id);
        return;
    }
    if (id == colourListId)
        if (auto* p = getParentComponent())
            p->postCommandMessage(GuiCommandId::themeChanged);
}

void VEXO_SETTINGS::startFade()
{
    fade = 0.0f;
    startTimer(tickMs);
    fadeTime = GuiClock::now();
}

void VEXO_SETTINGS::step()
{
    const uint32_t now = GuiClock::now();
    const float dt = float(now - fadeTime);
    fadeTime = now;
    if (fade >= 1.0f)
        return;
    // The speed falls as the fade advances, from 0.5 per second at 0 to 0.02 per second at 1. A
    // first step of 30 ms adds 0.015, half is reached after about 1.4 s and the end after about
    // 6.7 s.
    fade += (5.0f - 4.8f * fade) * dt * 0.001f * 0.1f;
    if (fade >= 1.0f)
    {
        fade = 1.0f;
        stopTimer();
    }
    repaint();
}

void VEXO_SETTINGS::paint(juce::Graphics& g)
{
    const float w = float(getWidth());
    const float h = float(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    g.fillAll(juce::Colours::black);
    const juce::Colour grey(cogColour);
    const juce::Colour c = grey.withBrightness(std::min(1.0f, grey.getBrightness() * 0.9f));
    // The square root makes the cog turn fastest at the start. The full turn is seven tenths of a
    // half turn, 126 degrees; at fade 0.25 it has already done 63 of them.
    drawCog(g, 0.21f * h, 0.95f * h, 0.3f * 2.3f * h, 0.33f * 2.3f * h,
            std::sqrt(fade) * 0.31415927f * 7.0f, c);
    g.setColour(juce::Colour(frameColour));
    g.drawRect(juce::Rectangle<float>(-1.0f, -1.0f, w + 1.0f, h + 1.0f), 1.0f);
}
