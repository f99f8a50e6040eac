#pragma once

#include "gui/shell/VEXO_SG_SELECTOR.h"
#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

// The preset bar's options page: twelve ON/OFF rows, row i for preference index i (five of them
// shown), and a hidden list of colour targets. Switching a row queues command 1005 for the
// processor, which stores it and answers with reply 548. A cogwheel behind the rows turns a
// little while the page fades in.
class VEXO_SETTINGS : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    static constexpr int rows = 12;
    static constexpr int exportPathRow = 11;
    static constexpr int colourListId = 200;
    static constexpr int tickMs = 30;
    // The export path travels zero-terminated in a block of this size.
    static constexpr size_t pathBlockBytes = 512;
    static constexpr juce::uint32 cogColour = 0xffc0c0c0;
    static constexpr juce::uint32 frameColour = 0xff303030;

    VEXO_SETTINGS();
    ~VEXO_SETTINGS() override;

    void mouseEnter(const juce::MouseEvent&) override {}
    void mouseExit(const juce::MouseEvent&) override {}
    void mouseDown(const juce::MouseEvent&) override {}
    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage(int id) override;

    void startFade();
    void step();

    // The editor sets the rows from the stored preferences.
    void setRowOn(int row, bool on);
    bool isRowOn(int row) const;
    VEXO_SG_SELECTOR& row(int i) { return *optionRows[size_t(i)]; }
    VEXO_SG_SELECTOR& colourTargets() { return *colourList; }

    float fade = 0.0f;

private:
    void timerCallback() override { step(); }
    void queuePreference(int row, bool on, char* pathBlock);

    uint32_t fadeTime = 0;
    std::unique_ptr<VEXO_SG_SELECTOR> colourList;
    std::array<std::unique_ptr<VEXO_SG_SELECTOR>, rows> optionRows;
};
