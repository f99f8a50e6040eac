/*
 * Writes the data to a temporary sibling and moves it over the target only once all of it is
 * written.
 */
#include "plugin/appdata/FileReplace.h"

bool replaceFileContents(const juce::File& target, const void* data, size_t size)
{
    if (target.isDirectory() || !target.getParentDirectory().isDirectory())
        return false;

    juce::TemporaryFile temp(target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temp.getFile(), 16384);
        if (out.failedToOpen())
            return false;
        if (size > 0 && !out.write(data, size))
            return false;
        out.flush();
        if (!out.getStatus().wasOk())
            return false;
    }
    // The inner scope has closed the stream by now; Windows can refuse to move an open file.
    return temp.getFile().replaceFileIn(target);
}
