#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <vector>

// The one way the plug-in reads what comes from outside it: content updates now, and the host
// state, presets, preset packs and shape files as they come; preference and lock files use its
// file half. Every reader of outside input goes through here, so that one set of rules holds:
//
// - A file is read only when it is a regular file (a FIFO, a device or a link to one is never
//   opened for reading), and never beyond a size given before reading.
// - XML text is checked by one linear, non-recursive scan before JUCE's recursive parser sees
//   it: larger than `maxTextBytes`, nested deeper than `maxDepth`, with more elements or
//   attributes than the limits, or outside the plain form that JUCE's writer produces (a
//   document type, an entity other than the five predefined ones and character references, a
//   markup character where it has no place, UTF-8 that is not well formed), it is refused as
//   a whole.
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

    // The children of `parent` named `prefix` followed by an index in 0 .. maxCount - 1 written
    // as plain decimal ("FX0", "FX12"; not "FX012"), found in one pass: entry i is the first
    // such child for index i, or null. The vector ends at the highest index present, so a
    // count read from the document is bounded by it: counts never build what is not there.
    static std::vector<const juce::XmlElement*> indexedChildren(const juce::XmlElement& parent,
                                                                const char* prefix, int maxCount);
};
