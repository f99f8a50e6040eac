#include "engine/io/FileReplace.h"

#include <atomic>

namespace
{
std::atomic<int64_t> faultAfterBytes{-1};

// Passes what it is given on to a stream that it does not own, and stops passing once the
// armed fault's byte count is reached, as a full disk would.
class FaultingStream : public juce::OutputStream
{
public:
    FaultingStream(juce::OutputStream& out, int64_t limit) : target(out), bytesLeft(limit) {}

    void flush() override { target.flush(); }
    bool setPosition(juce::int64 p) override { return target.setPosition(p); }
    juce::int64 getPosition() override { return target.getPosition(); }
    bool write(const void* data, size_t n) override
    {
        if (bytesLeft >= 0 && static_cast<uint64_t>(bytesLeft) < n)
        {
            target.write(data, static_cast<size_t>(bytesLeft));
            bytesLeft = 0;
            failed = true;
            return false;
        }
        if (bytesLeft >= 0)
            bytesLeft -= static_cast<int64_t>(n);
        return target.write(data, n);
    }

    bool failed = false;

private:
    juce::OutputStream& target;
    int64_t bytesLeft;
};

// Fills the temporary file; true when everything reached the disk.
bool fillTemporary(const juce::File& temp, const std::function<bool(juce::OutputStream&)>& fill)
{
    juce::FileOutputStream out(temp, 16384);
    if (out.failedToOpen())
        return false;
    FaultingStream guarded(out, faultAfterBytes.load());
    const bool filled = fill(guarded);
    out.flush();
    return filled && !guarded.failed && out.getStatus().wasOk();
}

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
    if (!fillTemporary(temp.getFile(),
                       [&](juce::OutputStream& out) { return size == 0 || out.write(data, size); }))
        return false;
    // Only now, with the new content complete, does an empty folder give way.
    if (target.isDirectory() && !target.deleteFile())
        return false;
    return temp.getFile().replaceFileIn(target);
}

bool writeNewFile(const juce::File& target, const std::function<bool(juce::OutputStream&)>& fill)
{
    if (!target.getParentDirectory().isDirectory() || target.exists())
        return false;
    juce::TemporaryFile temp(target, juce::TemporaryFile::useHiddenFile);
    if (!fillTemporary(temp.getFile(), fill))
        return false;
    // Looked at again right before the move, which would replace a file that came meanwhile.
    if (target.exists())
        return false;
    return temp.getFile().moveFileTo(target);
}
