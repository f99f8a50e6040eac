#include "engine/io/FileReplace.h"

#include <atomic>

namespace
{
std::atomic<int64_t> faultAfterBytes{-1};

bool isEmptyFolder(const juce::File& f)
{
    // Hidden entries count: a folder holding only those is not empty.
    return f.isDirectory() && f.getNumberOfChildFiles(juce::File::findFilesAndDirectories) == 0;
}
} // namespace

void armFileReplaceFault(int64_t bytesBeforeFailure)
{
    faultAfterBytes = bytesBeforeFailure;
}

bool replaceFileContents(const juce::File& target, const void* data, size_t size,
                         FolderAtTarget folder)
{
    if (!target.getParentDirectory().isDirectory())
        return false;
    if (target.isDirectory() && (folder == FolderAtTarget::refuse || !isEmptyFolder(target)))
        return false;

    juce::TemporaryFile temp(target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temp.getFile(), 16384);
        if (out.failedToOpen())
            return false;
        const int64_t fault = faultAfterBytes.load();
        if (fault >= 0 && static_cast<uint64_t>(fault) < size)
        {
            out.write(data, static_cast<size_t>(fault));
            out.flush();
            return false;
        }
        if (size > 0 && !out.write(data, size))
            return false;
        out.flush();
        if (!out.getStatus().wasOk())
            return false;
    }
    // Only now, with the new content complete, does an empty folder give way.
    if (target.isDirectory() && !target.deleteFile())
        return false;
    return temp.getFile().replaceFileIn(target);
}
