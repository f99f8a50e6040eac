// A small JUCE application for the knob test on a virtual display (tests/e2e_gui/knob_drag.sh):
// one rotary knob at 0.5 in an undecorated 200 x 200 window at the screen's corner. It prints
// "ready" once shown, "value V" for every value the knob writes, and after the release
// "released V" and "pointer X Y" (where the system pointer is), then quits.

#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/VEXO_SG_KNOB.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
class ProbeWindow : public juce::Component, private juce::Timer
{
public:
    ProbeWindow()
    {
        value.value = 0.5f;
        knob.bind(value);
        addAndMakeVisible(knob);
        setBounds(0, 0, 200, 200);
        knob.setBounds(getLocalBounds());
        setOpaque(true);
        addToDesktop(0);
        setVisible(true);
        toFront(true);
        startTimer(500);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }

    void handleCommandMessage(int id) override
    {
        if (id == GuiCommandId::knobValue)
            say("value " + juce::String(value.value, 4));
        else if (id == GuiCommandId::knobReleased)
        {
            say("released " + juce::String(value.value, 4));
            released = true;
            startTimer(1000); // the test reads the pointer meanwhile
        }
    }

private:
    static void say(const juce::String& line)
    {
        std::printf("%s\n", line.toRawUTF8());
        std::fflush(stdout);
    }

    void timerCallback() override
    {
        stopTimer();
        if (!released)
        {
            say("ready");
            return;
        }
        const auto p = juce::Desktop::getMousePosition();
        say("pointer " + juce::String(p.x) + " " + juce::String(p.y));
        juce::JUCEApplicationBase::quit();
    }

    KnobValue value;
    VEXO_SG_KNOB knob;
    bool released = false;
};

class KnobProbe : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "corvane_knobprobe"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override { window = std::make_unique<ProbeWindow>(); }
    void shutdown() override { window.reset(); }
    void anotherInstanceStarted(const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }
    void suspended() override {}
    void resumed() override {}
    void unhandledException(const std::exception*, const juce::String&, int) override {}

private:
    std::unique_ptr<ProbeWindow> window;
};
} // namespace

START_JUCE_APPLICATION(KnobProbe)
