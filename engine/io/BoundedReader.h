#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <vector>

// The one way the plug-in reads what comes from outside it: content updates, the host state and
// preset files (their Base64 text and the zip archive inside), and preset packs and shape files
// as they come; preference and lock files use its file half. Every reader of outside input goes
// through here, so that one set of rules holds:
//
// - A file is read only when it is a regular file (a FIFO, a device or a link to one is never
//   opened for reading), and never beyond a size given before reading.
// - XML text is checked by one linear, non-recursive scan before JUCE's recursive parser sees
//   it: larger than `maxTextBytes`, nested deeper than `maxDepth`, with more elements or
//   attributes than the limits, or outside the plain form that JUCE's writer produces (a
//   document type, an entity other than the five predefined ones and character references, a
//   markup character where it has no place, UTF-8 that is not well formed), it is refused as
//   a whole.
// - Base64 text is decoded only in its strict form and only when what it decodes to stays within
//   its bound, which is known from the length of the text before a byte is decoded.
// - A zip archive is opened only when it is within its bound; it must hold the number of entries
//   the caller expects, and an entry is inflated only up to its bound and must come out at the
//   size it declares. Entry names are never used to choose where anything is written.
// - A refusal gives no element; the caller then falls back to a working state (the built-in
//   content definition, the default preference, the state it had).
//
// The limits lie far above anything the product writes (its built-in content definition is
// 46 KB of text, 303 elements, 6 levels deep, at most 433 attributes on one element; a full
// definition with every generator's shapes stays well within a few hundred KB) and low enough
// that a refused file costs little: a file is measured before it is read, and a refused text
// is never copied or parsed.
struct BoundedXmlLimits
{
    size_t maxTextBytes = size_t(4) << 20;
    int maxDepth = 256;
    int maxElements = 1 << 18;
    int maxAttributesPerElement = 4096;
};

class BoundedReader
{
public:
    using Limits = BoundedXmlLimits;

    enum class Refusal
    {
        none,
        missing,        // no file there, or a folder
        notRegularFile, // a FIFO, a device, a socket, or a link to one
        tooLarge,       // the file or the text exceeds its bound
        unreadable,     // the file could not be opened or read
        notBlob,        // no xml blob: wrong magic number, no text
        malformed,      // the text is not in the plain XML form, or JUCE's parser failed
        tooDeep,
        tooManyElements,
        tooManyAttributes,
        notBase64,       // a character outside the alphabet, or padding where it has no place
        wrongEntryCount, // a zip archive that does not hold the expected number of entries
        badEntry,        // a folder or link entry, or data that does not inflate to its size
    };

    static const char* describe(Refusal why);

    // --- files ------------------------------------------------------------------------------
    // The whole content of a regular file of at most maxBytes bytes.
    static Refusal readFile(const juce::File& file, size_t maxBytes, juce::MemoryBlock& out);
    // The first maxBytes bytes (or fewer) of a regular file, whatever its size.
    static Refusal readFileHead(const juce::File& file, size_t maxBytes, juce::MemoryBlock& out);

    // --- XML --------------------------------------------------------------------------------
    // The scan alone, over UTF-8 text as JUCE's String holds it (NUL-terminated at `size` or
    // before). Stops after the document element, as the parser does.
    static Refusal scanXml(const char* text, size_t size, const Limits& limits = {});

    // Scan, then parse. Null on refusal; `why` (optional) says what was refused.
    static std::unique_ptr<juce::XmlElement>
    parseXml(const juce::String& text, const Limits& limits = {}, Refusal* why = nullptr);
    // An xml blob: "VC2!", a 32-bit little-endian text length, the UTF-8 text (a shorter blob
    // gives the text it holds), as JUCE's binary XML image.
    static std::unique_ptr<juce::XmlElement>
    parseXmlBlob(const void* data, size_t size, const Limits& limits = {}, Refusal* why = nullptr);
    // Base64 text of an xml blob. Decoding stops at the first character outside the
    // alphabet; what was decoded until then is the blob.
    static std::unique_ptr<juce::XmlElement> parseBase64XmlBlob(const void* text, size_t size,
                                                                const Limits& limits = {},
                                                                Refusal* why = nullptr);
    // A file holding the Base64 text of an xml blob; a file longer than the Base64 form of
    // the largest accepted blob is refused before it is read.
    static std::unique_ptr<juce::XmlElement> readBase64XmlBlobFile(const juce::File& file,
                                                                   const Limits& limits = {},
                                                                   Refusal* why = nullptr);

    // The size of the Base64 form of an xml blob holding `textBytes` bytes of text.
    static size_t base64BlobSize(size_t textBytes);

    // --- Base64 and zip -----------------------------------------------------------------------
    // Strict standard Base64 (RFC 4648 alphabet, "=" padding at the end only, no line breaks or
    // blanks) of at most maxBytes bytes. Text that would decode to more is refused unread.
    static Refusal decodeBase64(const char* text, size_t size, size_t maxBytes,
                                juce::MemoryBlock& out);
    // The size of the standard Base64 form of `bytes` bytes.
    static size_t base64Size(size_t bytes);

    // The one entry of a zip archive of `size` bytes: refused unless the archive holds exactly
    // one entry, a plain file (no folder, no link) of at most maxEntryBytes that inflates to the
    // size it declares. `entries` (optional) gets the number of entries the archive holds.
    static Refusal readSingleZipEntry(const void* archive, size_t size, size_t maxEntryBytes,
                                      juce::MemoryBlock& out, int* entries = nullptr);
    // As above, from a regular file of at most maxArchiveBytes bytes.
    static Refusal readSingleZipEntry(const juce::File& archive, size_t maxArchiveBytes,
                                      size_t maxEntryBytes, juce::MemoryBlock& out,
                                      int* entries = nullptr);

    // Entry `index` of an open archive: refused when it is a folder or link entry, declares more
    // than maxEntryBytes, or does not inflate to exactly the size it declares (never more than
    // one byte past the bound is inflated).
    static Refusal readZipEntry(juce::ZipFile& zip, int index, size_t maxEntryBytes,
                                juce::MemoryBlock& out);

    // The largest zip archive that can hold one xml blob within the limits (deflate never grows
    // data by more than a few bytes in 16 KB, plus the archive's own headers).
    static size_t maxSingleBlobArchiveBytes(const Limits& limits = {});
    // The largest xml blob within the limits: header, text and the closing NUL.
    static size_t maxBlobBytes(const Limits& limits = {});

    // The children of `parent` named `prefix` followed by an index in 0 .. maxCount - 1 written
    // as plain decimal ("FX0", "FX12"; not "FX012"), found in one pass: entry i is the first
    // such child for index i, or null. The vector ends at the highest index present, so a
    // count read from the document is bounded by it: counts never build what is not there.
    static std::vector<const juce::XmlElement*> indexedChildren(const juce::XmlElement& parent,
                                                                const char* prefix, int maxCount);
};
