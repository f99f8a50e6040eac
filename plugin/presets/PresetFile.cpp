/*
 * Turns an xml blob into a one-line text preset and back, using short-lived files in the preset's
 * own folder. Saving writes the blob to a work folder, zips it, reads the archive back, encodes it
 * as Base64 and puts the header, end marker, name and tag around it. Loading checks the text piece
 * by piece, decodes the archive into a temporary zip and writes its single entry to an xml file
 * that passes to the caller. Scoped removals clear the temporary files on each way out, so each is
 * set up before its file is created.
 */
#include "plugin/presets/PresetFile.h"

#include "engine/io/BoundedReader.h"
#include "engine/io/FileReplace.h"
#include "plugin/presets/ZipSingleFile.h"

#include <cstring>

namespace preset_files
{
namespace
{
constexpr size_t kMinCharacters = 10;
// Header, name and tag around the Base64 text.
constexpr size_t kLineSlack = 65536;

// A JUCE file stream opens an existing file at its end, so this gives the whole file only under a
// new name. The callers pass names from uniqueWorkName or names inside a work folder just created.
bool writeWholeFile(const juce::File& file, const void* data, size_t size)
{
    juce::FileOutputStream out(file);
    if (out.failedToOpen())
        return false;
    if (size > 0 && !out.write(data, size))
        return false;
    // Buffered data may reach the disk only now, so the status is asked after the flush.
    out.flush();
    return out.getStatus().wasOk();
}

// Code points of UTF-8 text: every byte that does not continue a character.
size_t countCharacters(const char* text, size_t size)
{
    size_t n = 0;
    // The two bytes of "é", C3 and A9, count as one: C3 & C0 is C0, a first byte, while A9 & C0 is
    // 80, a continuation.
    for (size_t i = 0; i < size; ++i)
        n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

const char* findByte(const char* from, const char* end, char c)
{
    const void* p = std::memchr(from, c, size_t(end - from));
    return p != nullptr ? static_cast<const char*>(p) : nullptr;
}

const char* findLastByte(const char* begin, const char* end, char c)
{
    // p stands one past the byte tested, so the walk ends at begin without ever pointing before
    // it.
    for (const char* p = end; p > begin; --p)
        if (p[-1] == c)
            return p - 1;
    return nullptr;
}
} // namespace

juce::String buildPresetTag(bool flag)
{
    return juce::String("(A") + (flag ? "1" : "0") + "0)";
}

juce::String nameOfLine(const juce::String& line)
{
    const int end = line.lastIndexOf(endMarker);
    const juce::String rest = end < 0 ? line : line.substring(end + int(std::strlen(endMarker)));
    // The last bracket starts the tag, so a name may hold brackets of its own: "Lead (soft)(A10)"
    // gives "Lead (soft)".
    const int bracket = rest.lastIndexOfChar('(');
    return bracket < 0 ? rest : rest.substring(0, bracket);
}

size_t maxPresetFileBytes()
{
    return BoundedReader::base64Size(BoundedReader::maxSingleBlobArchiveBytes()) + kLineSlack;
}

juce::File uniqueWorkName(const juce::File& folder, const juce::String& purpose,
                          const juce::String& suffix)
{
    // 64 random bits per try: another instance, in this process or another, never picks the
    // same name at the same time.
    juce::Random random;
    random.setSeedRandomly();
    for (;;)
    {
        const juce::String name =
            ".corvane-" + purpose + "-" + juce::String::toHexString(random.nextInt64()) + suffix;
        // Nothing is created here; the name stays free until the caller creates the file or
        // folder.
        const juce::File candidate = folder.getChildFile(name);
        if (!candidate.exists())
            return candidate;
    }
}

bool encodePresetLine(const juce::MemoryBlock& blob, const juce::String& stem,
                      const juce::String& namePrefix, const juce::String& header,
                      const juce::String& tag, const juce::File& workParent, juce::String& line,
                      const juce::Time* entryTime)
{
    // Cleared first, so a failure leaves the line empty and not with an earlier text.
    line.clear();
    if (!workParent.isDirectory() || stem.isEmpty())
        return false;
    const juce::File work = uniqueWorkName(workParent, "save", {});
    ScopedRemoval removal(work);
    if (!work.createDirectory().wasOk())
        return false;

    // The entry is named after the preset: the file zipped carries that name in our own folder.
    const juce::File xml = work.getChildFile(stem + ".xml");
    const juce::File zip = work.getChildFile("temp.zip");
    // A stem with a separator, such as "a/b", would put the file in a subfolder; its parent then
    // differs from the work folder and the save is refused.
    if (xml.getParentDirectory() != work || !writeWholeFile(xml, blob.getData(), blob.getSize()))
        return false;
    // Must come before zipping, because the entry takes its time from the file.
    if (entryTime != nullptr)
        xml.setLastModificationTime(*entryTime);
    if (!zipSingleFile(xml, zip) || !zip.existsAsFile())
        return false;

    juce::MemoryBlock archive;
    // Read back under the same size limit that importPresetFile applies, so an archive too large
    // to load again is not turned into a preset line.
    if (BoundedReader::readFile(zip, BoundedReader::maxSingleBlobArchiveBytes(), archive) !=
        BoundedReader::Refusal::none)
        return false;
    juce::MemoryOutputStream text;
    juce::Base64::convertToBase64(text, archive.getData(), archive.getSize());
    line = header + ":" + text.toString() + endMarker + namePrefix + stem + tag;
    return true;
}

bool exportPresetFile(const juce::MemoryBlock& blob, const juce::File& target,
                      const juce::String& header, const juce::String& tag,
                      const juce::String& namePrefix)
{
    if (target == juce::File() || target.isDirectory())
        return false;
    juce::String line;
    // The name in the line comes from the target's file name, and the work folder lies beside the
    // target.
    if (!encodePresetLine(blob, target.getFileNameWithoutExtension(), namePrefix, header, tag,
                          target.getParentDirectory(), line))
        return false;
    return replaceFileContents(target, line.toRawUTF8(), line.getNumBytesAsUTF8());
}

int importPresetFile(const juce::File& path, const juce::String& expectedHeader,
                     juce::File& extracted)
{
    extracted = juce::File();
    if (path == juce::File() || path.getFullPathName().isEmpty() || path.isDirectory())
        return badPath;
    const juce::File folder = path.getParentDirectory();

    juce::MemoryBlock content;
    const auto read = BoundedReader::readFile(path, maxPresetFileBytes(), content);
    if (read == BoundedReader::Refusal::tooLarge)
        return badPayload;
    // A file that cannot be read holds no text.
    const char* begin = static_cast<const char*>(content.getData());
    // After a failed read the text is empty, so the result is tooShort.
    const char* end = begin + (read == BoundedReader::Refusal::none ? content.getSize() : 0);
    if (countCharacters(begin, size_t(end - begin)) < kMinCharacters)
        return tooShort;

    // In "X_PRESET:QUJD:ENDLead(A10)" the first ":" ends the header, the last one stands before
    // "END", and the payload between them is "QUJD".
    const char* first = findByte(begin, end, ':');
    const char* last = findLastByte(begin, end, ':');
    const char* tail = last != nullptr ? last + 1 : begin;
    if (end - tail < 3 || std::memcmp(tail, "END", 3) != 0)
        return noEnd;
    const char* headEnd = first != nullptr ? first : end;
    const size_t headerBytes = expectedHeader.getNumBytesAsUTF8();
    // Lengths are compared first, so memcmp stays inside the text and a header that merely begins
    // like the expected one is refused.
    if (size_t(headEnd - begin) != headerBytes ||
        std::memcmp(begin, expectedHeader.toRawUTF8(), headerBytes) != 0)
        return wrongHeader;

    // The text between the first ":" and the next one (none without a ":").
    const char* payload = first != nullptr ? first + 1 : end;
    const char* payloadEnd = findByte(payload, end, ':');
    if (payloadEnd == nullptr)
        payloadEnd = end;
    juce::MemoryBlock archive;
    if (BoundedReader::decodeBase64(payload, size_t(payloadEnd - payload),
                                    BoundedReader::maxSingleBlobArchiveBytes(),
                                    archive) != BoundedReader::Refusal::none)
        return badPayload;

    const juce::File zip = uniqueWorkName(folder, "load", ".zip");
    ScopedRemoval zipRemoval(zip);
    if (!writeWholeFile(zip, archive.getData(), archive.getSize()))
        return badPayload;
    if (!zip.existsAsFile())
        return zipMissing;
    if (!folder.isDirectory())
        return notExtracted;

    juce::MemoryBlock blob;
    if (BoundedReader::readSingleZipEntry(zip, BoundedReader::maxSingleBlobArchiveBytes(),
                                          BoundedReader::maxBlobBytes(),
                                          blob) != BoundedReader::Refusal::none)
        return notExtracted;

    // Whatever the entry is called, its data goes to a name of ours.
    const juce::File xml = uniqueWorkName(folder, "load", ".xml");
    // Until the release below, a failed write also deletes the partly written xml.
    ScopedRemoval xmlRemoval(xml);
    if (!writeWholeFile(xml, blob.getData(), blob.getSize()))
        return notExtracted;
    xmlRemoval.release(); // the caller's from here
    extracted = xml;
    return loaded;
}
} // namespace preset_files
