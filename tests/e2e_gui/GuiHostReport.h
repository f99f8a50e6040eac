#pragma once

// What the test host (tools/guihost) reports of the editor it opened, and the tools the tests
// drive the display with (xdotool, ImageMagick's import).

#include <juce_core/juce_core.h>

namespace guihost
{
// Runs a tool to its end (bounded); true when it exited with 0. Its output in `output`.
inline bool run(const juce::StringArray& args, juce::String* output = nullptr)
{
    juce::ChildProcess p;
    if (!p.start(args))
        return false;
    const juce::String text = p.readAllProcessOutput();
    if (output != nullptr)
        *output = text;
    return p.waitForProcessToFinish(10000) && p.getExitCode() == 0;
}

inline bool xdo(const juce::StringArray& args, juce::String* output = nullptr)
{
    juce::StringArray all{"xdotool"};
    all.addArray(args);
    return run(all, output);
}

// The editor's size from the host's first report, once it is there.
inline bool editorSize(const juce::File& out, int& w, int& h)
{
    const auto until = juce::Time::getMillisecondCounter() + 20000;
    while (w == 0 && juce::Time::getMillisecondCounter() < until)
    {
        juce::Thread::sleep(50);
        const auto t = juce::StringArray::fromTokens(out.getChildFile("report.txt")
                                                         .loadFileAsString()
                                                         .upToFirstOccurrenceOf("\n", false, false),
                                                     " ", "");
        if (t[0] == "editor")
        {
            w = t[1].getIntValue();
            h = t[2].getIntValue();
        }
    }
    return w > 0;
}
} // namespace guihost
