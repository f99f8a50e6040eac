#include "engine/io/BoundedReader.h"
#include "platform/files/RegularFile.h"

#include <algorithm>
#include <cstring>

namespace
{
using Refusal = BoundedReader::Refusal;

constexpr uint32_t kBlobMagic = 0x21324356; // "VC2!" little-endian
constexpr size_t kBlobHeader = 8;
// A trailing line ending or two after the Base64 text of an update file.
constexpr size_t kBase64Slack = 64;

// --- files ----------------------------------------------------------------------------------

// `head`: the first maxBytes bytes whatever the size; otherwise the whole file, refused when it
// is (or grows) larger than maxBytes. Only a regular file is opened (platform/files).
Refusal readRegularFile(const juce::File& file, size_t maxBytes, bool head, juce::MemoryBlock& out)
{
    out.reset();
    platform::RegularFile in;
    switch (in.open(file.getFullPathName().toRawUTF8()))
    {
    case platform::RegularFile::Opened::ok:
        break;
    case platform::RegularFile::Opened::missing:
        return Refusal::missing;
    case platform::RegularFile::Opened::notRegular:
        return Refusal::notRegularFile;
    case platform::RegularFile::Opened::unreadable:
        return Refusal::unreadable;
    }
    if (!head && in.size() > maxBytes)
        return Refusal::tooLarge;
    // One byte more than allowed tells a file that grew since it was measured.
    const size_t want = head ? maxBytes : maxBytes + 1;
    out.setSize(want, false);
    const std::int64_t got = in.read(out.getData(), want);
    if (got < 0)
    {
        out.reset();
        return Refusal::unreadable;
    }
    out.setSize(size_t(got), false);
    if (!head && out.getSize() > maxBytes)
    {
        out.reset();
        return Refusal::tooLarge;
    }
    return Refusal::none;
}

// --- the XML scan ---------------------------------------------------------------------------

// Name characters as JUCE's parser takes them, ASCII only: a name with other characters is
// refused, so the scan and the parser always end a name at the same byte.
bool isNameByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(unsigned char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Well-formed UTF-8 in its shortest form only. JUCE keeps the bytes it is given and decodes
// them leniently: an overlong or cut-off sequence may come out as '<' or '"' there, a markup
// character that a byte scan would not see.
bool isPlainUtf8(const unsigned char* p, const unsigned char* end)
{
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (p < end)
    {
        const unsigned char c = *p;
        if (c < 0x80)
        {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
        {
            extra = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F; // no surrogates
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            extra = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        }
        else
            return false;
        if (end - p <= extra || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= extra; ++i)
            if (!continuation(p[i]))
                return false;
        p += extra + 1;
    }
    return true;
}

// One pass over the text with a depth counter, following the parser's reading of the plain
// form JUCE writes. Anything else is refused rather than guessed at: where the parser would
// recover from an error, it may read the rest of the text in another way than this scan.
class XmlScan
{
public:
    XmlScan(const char* text, size_t size, const BoundedReader::Limits& l)
        : p(text), end(text + strnlen(text, size)), limits(l)
    {
    }

    Refusal run()
    {
        if (!isPlainUtf8(reinterpret_cast<const unsigned char*>(p),
                         reinterpret_cast<const unsigned char*>(end)))
            return Refusal::malformed;
        if (!skipProlog())
            return Refusal::malformed;
        // The document element and everything in it; the parser stops after it, so does this.
        for (;;)
        {
            if (p >= end)
                return Refusal::malformed; // unclosed element
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '<')
            {
                const Refusal r = markup();
                if (r != Refusal::none || depth == 0)
                    return r;
            }
            else if (c == '&')
            {
                if (!entity())
                    return Refusal::malformed;
            }
            else
                ++p;
        }
    }

private:
    bool startsWith(const char* s) const
    {
        const size_t n = std::strlen(s);
        return size_t(end - p) >= n && std::memcmp(p, s, n) == 0;
    }

    // Moves past the first `s` from p; false when there is none.
    bool skipPast(const char* s)
    {
        const size_t n = std::strlen(s);
        for (const char* q = p; size_t(end - q) >= n; ++q)
        {
            q = static_cast<const char*>(std::memchr(q, s[0], size_t(end - q) - n + 1));
            if (q == nullptr)
                return false;
            if (std::memcmp(q, s, n) == 0)
            {
                p = q + n;
                return true;
            }
        }
        return false;
    }

    void skipSpace()
    {
        while (p < end && isSpace(static_cast<unsigned char>(*p)))
            ++p;
    }

    // White space, comments and processing instructions (the "<?xml ...?>" header among
    // them) before the document element.
    bool skipProlog()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith("<!--"))
            {
                p += 4;
                if (!skipPast("-->"))
                    return false;
            }
            else if (startsWith("<?"))
            {
                p += 2;
                if (!skipPast("?>"))
                    return false;
            }
            else
                return p + 1 < end && *p == '<' && isNameByte(static_cast<unsigned char>(p[1]));
        }
    }

    // At '&': the five predefined entities, decimal (up to 12 digits) and hexadecimal (up to 8)
    // character references. Any other name is refused: the parser would take the text up to
    // the next ';' for the name, wherever that lies, and may read an unknown name back as
    // markup.
    bool entity()
    {
        ++p;
        for (const char* name : {"amp;", "quot;", "apos;", "lt;", "gt;"})
            if (startsWith(name))
            {
                p += std::strlen(name);
                return true;
            }
        if (p >= end || *p != '#')
            return false;
        ++p;
        const bool hex = p < end && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;
        int digits = 0;
        while (p < end && (hex ? isHexDigit(static_cast<unsigned char>(*p))
                               : isDigit(static_cast<unsigned char>(*p))))
        {
            ++p;
            ++digits;
        }
        if (digits == 0 || digits > (hex ? 8 : 12) || p >= end || *p != ';')
            return false;
        ++p;
        return true;
    }

    // At '<' inside an element.
    Refusal markup()
    {
        if (startsWith("</"))
        {
            // The parser closes the current element at the next '>', whatever the name.
            const void* close = std::memchr(p, '>', size_t(end - p));
            if (close == nullptr)
                return Refusal::malformed;
            p = static_cast<const char*>(close) + 1;
            --depth;
            return Refusal::none;
        }
        if (startsWith("<!--"))
        {
            p += 4;
            return skipPast("-->") ? Refusal::none : Refusal::malformed;
        }
        if (startsWith("<![CDATA["))
        {
            p += 9;
            return skipPast("]]>") ? Refusal::none : Refusal::malformed;
        }
        if (startsWith("<?"))
        {
            p += 2;
            return skipPast("?>") ? Refusal::none : Refusal::malformed;
        }
        return element();
    }

    // At '<' of a start tag: the name, the attributes, then "/>" or ">".
    Refusal element()
    {
        ++p;
        if (p >= end || !isNameByte(static_cast<unsigned char>(*p)))
            return Refusal::malformed;
        if (++elements > limits.maxElements)
            return Refusal::tooManyElements;
        if (++depth > limits.maxDepth)
            return Refusal::tooDeep;
        while (p < end && isNameByte(static_cast<unsigned char>(*p)))
            ++p;

        int attributes = 0;
        for (;;)
        {
            skipSpace();
            if (p >= end)
                return Refusal::malformed;
            if (*p == '/' && p + 1 < end && p[1] == '>')
            {
                p += 2;
                --depth;
                return Refusal::none;
            }
            if (*p == '>')
            {
                ++p;
                return Refusal::none;
            }
            if (!isNameByte(static_cast<unsigned char>(*p)))
                return Refusal::malformed;
            while (p < end && isNameByte(static_cast<unsigned char>(*p)))
                ++p;
            skipSpace();
            if (p >= end || *p != '=')
                return Refusal::malformed;
            ++p;
            skipSpace();
            if (p >= end || (*p != '"' && *p != '\''))
                return Refusal::malformed;
            const char quote = *p++;
            for (;;)
            {
                if (p >= end || *p == '<')
                    return Refusal::malformed;
                if (*p == quote)
                    break;
                if (*p == '&')
                {
                    if (!entity())
                        return Refusal::malformed;
                }
                else
                    ++p;
            }
            ++p;
            if (++attributes > limits.maxAttributesPerElement)
                return Refusal::tooManyAttributes;
        }
    }

    const char* p;
    const char* const end;
    const BoundedReader::Limits& limits;
    int depth = 0;
    int elements = 0;
};

uint32_t readLittleEndian32(const unsigned char* b)
{
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

std::unique_ptr<juce::XmlElement> refuse(Refusal reason, Refusal* why)
{
    if (why != nullptr)
        *why = reason;
    return nullptr;
}
} // namespace

const char* BoundedReader::describe(Refusal why)
{
    switch (why)
    {
    case Refusal::none:
        return "read";
    case Refusal::missing:
        return "no file";
    case Refusal::notRegularFile:
        return "not a regular file";
    case Refusal::tooLarge:
        return "too large";
    case Refusal::unreadable:
        return "unreadable";
    case Refusal::notBlob:
        return "no xml blob";
    case Refusal::malformed:
        return "malformed XML";
    case Refusal::tooDeep:
        return "nested too deep";
    case Refusal::tooManyElements:
        return "too many elements";
    case Refusal::tooManyAttributes:
        return "too many attributes";
    case Refusal::notBase64:
        return "not Base64";
    case Refusal::wrongEntryCount:
        return "not the expected number of archive entries";
    case Refusal::badEntry:
        return "unusable archive entry";
    }
    return "refused";
}

BoundedReader::Refusal BoundedReader::readFile(const juce::File& file, size_t maxBytes,
                                               juce::MemoryBlock& out)
{
    return readRegularFile(file, maxBytes, false, out);
}

BoundedReader::Refusal BoundedReader::readFileHead(const juce::File& file, size_t maxBytes,
                                                   juce::MemoryBlock& out)
{
    return readRegularFile(file, maxBytes, true, out);
}

BoundedReader::Refusal BoundedReader::scanXml(const char* text, size_t size, const Limits& limits)
{
    if (text == nullptr || size == 0)
        return Refusal::malformed;
    if (size > limits.maxTextBytes)
        return Refusal::tooLarge;
    return XmlScan(text, size, limits).run();
}

std::unique_ptr<juce::XmlElement> BoundedReader::parseXml(const juce::String& text,
                                                          const Limits& limits, Refusal* why)
{
    // The scan reads the String's own bytes, the text the parser will see.
    const Refusal scanned = scanXml(text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
    if (scanned != Refusal::none)
        return refuse(scanned, why);
    auto xml = juce::parseXML(text);
    if (xml == nullptr)
        return refuse(Refusal::malformed, why);
    if (why != nullptr)
        *why = Refusal::none;
    return xml;
}

namespace
{
// The xml blob in `blob`, whose storage holds at least four bytes past `size`: the text is
// scanned where it lies, so that a refused text is never copied.
std::unique_ptr<juce::XmlElement>
parseBlobInPlace(const char* blob, size_t size, const BoundedReader::Limits& limits, Refusal* why)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(blob);
    if (bytes == nullptr || size <= kBlobHeader || readLittleEndian32(bytes) != kBlobMagic)
        return refuse(Refusal::notBlob, why);
    const auto declared = static_cast<int32_t>(readLittleEndian32(bytes + 4));
    if (declared <= 0)
        return refuse(Refusal::notBlob, why);
    const size_t length = std::min(size - kBlobHeader, size_t(declared));
    const Refusal scanned = BoundedReader::scanXml(blob + kBlobHeader, length, limits);
    if (scanned != Refusal::none)
        return refuse(scanned, why);
    // JUCE's String keeps the bytes as they are; parseXml scans its copy once more.
    return BoundedReader::parseXml(juce::String::fromUTF8(blob + kBlobHeader, int(length)), limits,
                                   why);
}

// Decodes Base64 text that is followed by a NUL in its storage.
std::unique_ptr<juce::XmlElement>
parseTerminatedBase64(const char* text, const BoundedReader::Limits& limits, Refusal* why)
{
    juce::MemoryOutputStream blob(256);
    juce::Base64::convertFromBase64(blob, juce::StringRef(text));
    const size_t size = blob.getDataSize();
    // NULs past the end: JUCE's UTF-8 decoding looks past a multi-byte lead byte at the end
    // of its input.
    blob.writeRepeatedByte(0, 4);
    return parseBlobInPlace(static_cast<const char*>(blob.getData()), size, limits, why);
}
} // namespace

std::unique_ptr<juce::XmlElement> BoundedReader::parseXmlBlob(const void* data, size_t size,
                                                              const Limits& limits, Refusal* why)
{
    if (data == nullptr)
        return refuse(Refusal::notBlob, why);
    // The text is what the header declares: bytes past the largest text allowed are never
    // part of an accepted one, and are not copied.
    size = std::min(size, kBlobHeader + limits.maxTextBytes + 1);
    juce::HeapBlock<char> copy(size + 4, true);
    std::memcpy(copy.get(), data, size);
    return parseBlobInPlace(copy.get(), size, limits, why);
}

std::unique_ptr<juce::XmlElement>
BoundedReader::parseBase64XmlBlob(const void* text, size_t size, const Limits& limits, Refusal* why)
{
    if (text == nullptr || size == 0)
        return refuse(Refusal::notBlob, why);
    if (size > base64BlobSize(limits.maxTextBytes) + kBase64Slack)
        return refuse(Refusal::tooLarge, why);
    juce::HeapBlock<char> terminated(size + 1, true);
    std::memcpy(terminated.get(), text, size);
    return parseTerminatedBase64(terminated.get(), limits, why);
}

std::unique_ptr<juce::XmlElement>
BoundedReader::readBase64XmlBlobFile(const juce::File& file, const Limits& limits, Refusal* why)
{
    juce::MemoryBlock content;
    const Refusal read =
        readFile(file, base64BlobSize(limits.maxTextBytes) + kBase64Slack, content);
    if (read != Refusal::none)
        return refuse(read, why);
    if (content.getSize() == 0)
        return refuse(Refusal::notBlob, why);
    content.append("", 1); // the decoder reads a NUL-terminated text
    return parseTerminatedBase64(static_cast<const char*>(content.getData()), limits, why);
}

size_t BoundedReader::base64BlobSize(size_t textBytes)
{
    return (textBytes + kBlobHeader + 1 + 2) / 3 * 4;
}

std::vector<const juce::XmlElement*>
BoundedReader::indexedChildren(const juce::XmlElement& parent, const char* prefix, int maxCount)
{
    std::vector<const juce::XmlElement*> found;
    const size_t prefixLength = std::strlen(prefix);
    for (const auto* child : parent.getChildIterator())
    {
        // Tags compare without regard to case, as XmlElement::getChildByName does.
        const juce::String& tag = child->getTagName();
        const char* name = tag.toRawUTF8();
        const size_t length = tag.getNumBytesAsUTF8();
        if (length <= prefixLength || length - prefixLength > 10 ||
            !juce::String(name, prefixLength).equalsIgnoreCase(prefix))
            continue;
        const char* digits = name + prefixLength;
        if (digits[0] == '0' && digits[1] != '\0')
            continue; // "FX01" is not what a lookup of "FX1" finds
        int64_t index = 0;
        bool plain = true;
        for (const char* d = digits; *d != '\0' && plain; ++d)
        {
            plain = isDigit(static_cast<unsigned char>(*d));
            index = index * 10 + (*d - '0');
        }
        if (!plain || index >= maxCount)
            continue;
        if (size_t(index) >= found.size())
            found.resize(size_t(index) + 1, nullptr);
        if (found[size_t(index)] == nullptr)
            found[size_t(index)] = child;
    }
    return found;
}

// ---------------------------------------------------------------------------------------------
// Base64 and zip

namespace
{
// 0..63 for the alphabet, 64 for "=", 255 for anything else.
constexpr unsigned char kNotBase64 = 255;
constexpr unsigned char kPad = 64;

unsigned char base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0' + 52);
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    if (c == '=')
        return kPad;
    return kNotBase64;
}

// Deflate adds 5 bytes per stored block of 16 KB at worst; the archive adds its headers and the
// entry name twice.
constexpr size_t kArchiveSlack = 65536;
} // namespace

size_t BoundedReader::base64Size(size_t bytes)
{
    return (bytes + 2) / 3 * 4;
}

BoundedReader::Refusal BoundedReader::decodeBase64(const char* text, size_t size, size_t maxBytes,
                                                   juce::MemoryBlock& out)
{
    out.reset();
    if (size % 4 != 0 || (size > 0 && text == nullptr))
        return Refusal::notBase64;
    // Measured before anything is decoded: a quad of text is three bytes at most.
    if (size / 4 > maxBytes / 3 + 1)
        return Refusal::tooLarge;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    out.setSize(size / 4 * 3, false);
    auto* bytes = static_cast<unsigned char*>(out.getData());
    size_t n = 0;
    for (size_t q = 0; q < size; q += 4)
    {
        unsigned char v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = base64Value(in[q + size_t(i)]);
        const bool last = q + 4 == size;
        // Padding only closes the text: "xx==" or "xxx=".
        if (v[0] >= kPad || v[1] >= kPad || v[2] == kNotBase64 || v[3] == kNotBase64 ||
            (v[2] == kPad && v[3] != kPad) || (!last && (v[2] == kPad || v[3] == kPad)))
        {
            out.reset();
            return Refusal::notBase64;
        }
        bytes[n++] = static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4));
        if (v[2] != kPad)
        {
            bytes[n++] = static_cast<unsigned char>(((v[1] & 0x0F) << 4) | (v[2] >> 2));
            if (v[3] != kPad)
                bytes[n++] = static_cast<unsigned char>(((v[2] & 0x03) << 6) | v[3]);
        }
    }
    out.setSize(n, false);
    if (n > maxBytes)
    {
        out.reset();
        return Refusal::tooLarge;
    }
    return Refusal::none;
}

size_t BoundedReader::maxBlobBytes(const Limits& limits)
{
    return kBlobHeader + limits.maxTextBytes + 1;
}

size_t BoundedReader::maxSingleBlobArchiveBytes(const Limits& limits)
{
    const size_t blob = maxBlobBytes(limits);
    return blob + (blob / 16384 + 1) * 5 + kArchiveSlack;
}

BoundedReader::Refusal BoundedReader::readSingleZipEntry(const void* archive, size_t size,
                                                         size_t maxEntryBytes,
                                                         juce::MemoryBlock& out, int* entries)
{
    out.reset();
    if (entries != nullptr)
        *entries = 0;
    if (archive == nullptr || size == 0)
        return Refusal::wrongEntryCount;
    // Read where it lies: the archive is never copied.
    juce::MemoryInputStream source(archive, size, false);
    juce::ZipFile zip(source);
    if (entries != nullptr)
        *entries = zip.getNumEntries();
    if (zip.getNumEntries() != 1)
        return Refusal::wrongEntryCount;

    return readZipEntry(zip, 0, maxEntryBytes, out);
}

BoundedReader::Refusal BoundedReader::readZipEntry(juce::ZipFile& zip, int index,
                                                   size_t maxEntryBytes, juce::MemoryBlock& out)
{
    out.reset();
    const juce::ZipFile::ZipEntry* entry = zip.getEntry(index);
    if (entry == nullptr || entry->isSymbolicLink || entry->filename.endsWithChar('/') ||
        entry->filename.endsWithChar('\\'))
        return Refusal::badEntry;
    if (entry->uncompressedSize < 0 || juce::uint64(entry->uncompressedSize) > maxEntryBytes)
        return Refusal::tooLarge;

    std::unique_ptr<juce::InputStream> data(zip.createStreamForEntry(index));
    if (data == nullptr)
        return Refusal::badEntry;
    // Never more than one byte past the bound, whatever the entry declares.
    const size_t declared = size_t(entry->uncompressedSize);
    const size_t limit = std::min(declared, maxEntryBytes) + 1;
    out.setSize(limit, false);
    size_t got = 0;
    while (got < limit)
    {
        const int want = int(std::min<size_t>(limit - got, 1 << 16));
        const int n = data->read(static_cast<char*>(out.getData()) + got, want);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    out.setSize(got, false);
    if (got != declared)
    {
        out.reset();
        return got > maxEntryBytes ? Refusal::tooLarge : Refusal::badEntry;
    }
    return Refusal::none;
}

BoundedReader::Refusal BoundedReader::readSingleZipEntry(const juce::File& archive,
                                                         size_t maxArchiveBytes,
                                                         size_t maxEntryBytes,
                                                         juce::MemoryBlock& out, int* entries)
{
    out.reset();
    if (entries != nullptr)
        *entries = 0;
    juce::MemoryBlock content;
    const Refusal read = readFile(archive, maxArchiveBytes, content);
    if (read != Refusal::none)
        return read;
    return readSingleZipEntry(content.getData(), content.getSize(), maxEntryBytes, out, entries);
}
