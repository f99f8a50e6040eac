/*
 * Packs one file into a fresh archive with the JUCE zip builder and deletes the archive again when
 * writing fails.
 */
#include "plugin/presets/ZipSingleFile.h"

namespace
{
constexpr int kDeflateLevel = 9;
constexpr int kWriteBuffer = 16384;
} // namespace

bool zipSingleFile(const juce::File& source, const juce::File& archive)
{
    if (!source.existsAsFile() || archive.isDirectory())
        return false;
    const juce::File folder = archive.getParentDirectory();
    // Entry names always use "/", whatever the platform's separator.
    const juce::String entryName =
        source.getParentDirectory() == folder
            ? source.getFileName()
            : source.getRelativePathFrom(folder).replaceCharacter('\\', '/');

    juce::ZipFile::Builder builder;
    builder.addFile(source, kDeflateLevel, entryName);

    // The output stream would otherwise append to an archive already there.
    archive.deleteFile();
    bool written = false;
    {
        juce::FileOutputStream out(archive, kWriteBuffer);
        if (out.failedToOpen())
            return false;
        written = builder.writeToStream(out, nullptr);
        out.flush();
        written = written && out.getStatus().wasOk();
    }
    // The inner block has closed the stream by now; Windows does not normally delete a file that
    // is still open.
    if (!written)
        archive.deleteFile();
    return written;
}
