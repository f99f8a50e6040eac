/*
 * Writes runs of text as one Base64 file in the updates folder under a given root. The total
 * length is worked out first because the header precedes the text; then header, text and closing
 * NUL stream through one small buffer, so repeated runs are never expanded in memory. Failure
 * returns an empty File and sets the error text.
 */
#include "plugin/appdata/AppFolders.h"
#include "tools/hostkit/HostKit.h"

namespace hostkit
{
namespace
{
// Base64 of a byte stream, in pieces of a whole number of 3-byte groups.
class Base64Writer
{
public:
    explicit Base64Writer(juce::OutputStream& o) : out(o) {}

    void write(const void* data, size_t size)
    {
        const auto* p = static_cast<const char*>(data);
        while (size > 0)
        {
            const size_t n = std::min(size, sizeof(buffer) - used);
            std::memcpy(buffer + used, p, n);
            used += n;
            p += n;
            size -= n;
            if (used == sizeof(buffer))
                flush();
        }
    }

    // Call from outside only once, after the last write: a piece that is not a multiple of 3 bytes
    // ends in "=" padding, which would land mid-stream.
    void flush()
    {
        juce::Base64::convertToBase64(out, buffer, used);
        used = 0;
    }

private:
    juce::OutputStream& out;
    char buffer[3 * 4096];
    size_t used = 0;
};
} // namespace

juce::File installRawContentUpdate(const juce::File& appDataRoot, const std::vector<TextRun>& runs,
                                   juce::String& error, int number)
{
    juce::int64 length = 0;
    for (const auto& r : runs)
        length += juce::int64(r.text.size()) * r.times;
    if (length <= 0 || length > 0x7fffffff)
    {
        error = "an xml blob holds 1 to 2^31 - 1 bytes of text";
        return {};
    }

    const AppFolders folders(AppDataLocations::underRoot(appDataRoot));
    const juce::File target = folders.updatesFolder().getChildFile(
        juce::String(AppFolders::productName) + "_UPDATE_" + juce::String(number) + ".txt");
    // FileOutputStream appends to an existing file, so an old one must go first.
    target.deleteFile();
    juce::FileOutputStream stream(target, 1 << 16);
    if (stream.failedToOpen())
    {
        error = "cannot create " + target.getFullPathName();
        return {};
    }

    // The xml blob: "VC2!", the text length (little-endian), the text, a NUL.
    Base64Writer base64(stream);
    const uint32_t header[2] = {juce::ByteOrder::swapIfBigEndian(uint32_t(0x21324356)),
                                juce::ByteOrder::swapIfBigEndian(uint32_t(length))};
    base64.write(header, sizeof(header));
    for (const auto& r : runs)
        for (juce::int64 i = 0; i < r.times; ++i)
            base64.write(r.text.data(), r.text.size());
    // The NUL is not counted in the header's length: 3 bytes of text give 8 + 3 + 1 = 12 bytes, or
    // 16 Base64 characters.
    base64.write("", 1);
    base64.flush();
    // Pushes out the stream's own 64 KiB buffer, so that a late write error shows in the status.
    stream.flush();
    if (!stream.getStatus().wasOk())
    {
        error = "cannot write " + target.getFullPathName();
        target.deleteFile();
        return {};
    }
    return target;
}

} // namespace hostkit
