#pragma once

// What the test host (tools/guihost) reports of the editor it opened.

#include <juce_core/juce_core.h>

namespace guihost
{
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
