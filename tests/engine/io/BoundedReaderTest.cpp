// The bounded reader: the XML scan against what JUCE's parser would make of a text, the blob
// and Base64 forms, the file rules, the one-pass lookup of numbered children, strict Base64 and
// the one entry of a zip archive.
#include "engine/io/BoundedReader.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <string>
#include <vector>

#ifndef _WIN32
#include <filesystem>
#include <sys/stat.h>
#endif

namespace
{
using Refusal = BoundedReader::Refusal;
} // namespace

// Refusals print by name in failures.
void PrintTo(BoundedReader::Refusal why, std::ostream* os)
{
    *os << BoundedReader::describe(why);
}

namespace
{

// Builds its text by plain appending. A count of zero or less gives an empty string.
std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// n elements, each inside the one before.
std::string nested(int n)
{
    return repeat("<a>", n) + repeat("</a>", n);
}

// Passes the byte count along with the pointer, so the end of the text is given by its length and
// not by a terminator. Leaving out the limits tests the defaults.
Refusal scan(const std::string& text, const BoundedReader::Limits& limits = {})
{
    return BoundedReader::scanXml(text.data(), text.size(), limits);
}

// Limits low enough for short literals to break them one at a time. A root with ten children makes
// 11 elements against 10, four attributes stand against 3, and 1000 letters plus 9 bytes of markup
// make 1009 bytes against 1000.
BoundedReader::Limits small()
{
    BoundedReader::Limits l;
    l.maxTextBytes = 1000;
    l.maxElements = 10;
    l.maxAttributesPerElement = 3;
    return l;
}

// The limits come last and have a default, so a row names them just where it needs other ones.
struct ScanCase
{
    const char* name;
    std::string text;
    Refusal expected;
    BoundedReader::Limits limits = {};
};

TEST(BoundedReaderScan, RefusesWhatCouldNestOrExpandAndPassesThePlainForm)
{
    // Depths 256 and 257 pin the default limit from both sides. The 300 unclosed levels must give
    // tooDeep and not malformed, so the scan has to stop at the level that goes too deep, before
    // it can notice that the end tags are lacking. The overlong row splits its literal because a
    // hex escape would otherwise swallow the following "a" as another digit.
    const ScanCase cases[] = {
        {"plain form",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><r a=\"1 &amp; "
         "&lt;2&gt; &quot;&apos; &#233;&#xE9; \xC3\xA9 />\" b='x'><?pi?>"
         "<s/>text<![CDATA[<x>]]><t></t></r>",
         Refusal::none},
        {"depth at the limit", nested(256), Refusal::none},
        {"one level deeper", nested(257), Refusal::tooDeep},
        {"10 000 levels", nested(10000), Refusal::tooDeep},
        {"unclosed levels", repeat("<a>", 300), Refusal::tooDeep},
        // A scan that took "/>" in a value for the end of the tag would count no depth here.
        {"'/>' inside values", repeat("<a b=\"/>\">", 300), Refusal::tooDeep},
        {"markup in a comment", "<r><!--" + repeat("<a>", 300) + "--></r>", Refusal::none},
        {"markup in CDATA", "<r><![CDATA[" + repeat("<a>", 300) + "]]></r>", Refusal::none},
        {"text after the document", "<r/><<<&", Refusal::none},
        {"document type", "<!DOCTYPE r [<!ENTITY e \"<a><a>\">]><r>&e;</r>", Refusal::malformed},
        // JUCE takes an unknown entity's name, up to the next ';', as its text and parses a
        // text starting with '<' as elements.
        {"unknown entity", "<r>&" + repeat("<a>", 300) + ";</r>", Refusal::malformed},
        {"entity without ';'", "<r>&amp</r>", Refusal::malformed},
        {"long character reference", "<r>&#1234567890123;</r>", Refusal::malformed},
        {"'<' in a value", "<r a=\"<\"/>", Refusal::malformed},
        {"unquoted value", "<r a=1/>", Refusal::malformed},
        {"space after '<'", "< r/>", Refusal::malformed},
        {"unterminated comment", "<r><!-- </r>", Refusal::malformed},
        {"unclosed element", "<r><s>", Refusal::malformed},
        {"empty text", "", Refusal::malformed},
        // JUCE decodes both as '<'.
        {"overlong '<'",
         "<r>" +
             repeat("\xC0\xBC"
                    "a>",
                    300) +
             "</r>",
         Refusal::malformed},
        {"cut-off sequence",
         "<r>\xE0\xBC"
         "a></a></r>",
         Refusal::malformed},
        {"too many elements", "<r>" + repeat("<a/>", 10) + "</r>", Refusal::tooManyElements,
         small()},
        {"too many attributes", "<r a='' b='' c='' d=''/>", Refusal::tooManyAttributes, small()},
        {"too large", "<r a='" + std::string(1000, 'x') + "'/>", Refusal::tooLarge, small()},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(scan(c.text, c.limits), c.expected) << c.name;
        // What the scan lets through, JUCE parses.
        if (c.expected == Refusal::none)
        {
            // The length is given in bytes, not characters, since the plain form holds a two-byte
            // character. The rows with extra text after the root or markup inside comments and
            // CDATA go through here too, so scan and parser have to agree on them.
            const auto text = juce::String::fromUTF8(c.text.data(), int(c.text.size()));
            EXPECT_NE(BoundedReader::parseXml(text, c.limits), nullptr) << c.name;
        }
    }
}

// Everything JUCE's writer produces is read back, whatever the attribute values hold.
TEST(BoundedReaderBlob, JuceWrittenBlobsReadBack)
{
    juce::XmlElement root("PRESET");
    auto* child = root.createNewChildElement("Preset_Data");
    // Holds both kinds of quote, markup characters, a newline, and characters of two and four
    // UTF-8 bytes. The letter h can follow an escape directly because it is no hex digit.
    const juce::String awkward = juce::String::fromUTF8("a\"b'c<d>e&f\ng\xC3\xA9h\xF0\x9F\x8E\xB5");
    child->setAttribute("N", awkward);
    child->addTextElement("x < y & z");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(root, blob);

    Refusal why = Refusal::malformed;
    auto xml = BoundedReader::parseXmlBlob(blob.getData(), blob.getSize(), {}, &why);
    ASSERT_NE(xml, nullptr) << BoundedReader::describe(why);
    // With false the order of the attributes counts as well, so the tree must come back exactly as
    // it was written.
    EXPECT_TRUE(xml->isEquivalentTo(&root, false));
}

TEST(BoundedReaderBlob, HeaderRules)
{
    // Writes the header by hand so that the magic and the length can disagree with the text.
    // writeInt stores the low byte first, so 0x21324356 becomes the bytes "VC2!", the same start
    // that the Base64 file test spells out.
    const auto blob = [](uint32_t magic, int32_t length, const std::string& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt(int(magic));
        out.writeInt(length);
        out.write(text.data(), text.size());
        return out.getMemoryBlock();
    };
    // Length 3 leaves "<r/" of the four bytes, which is no complete element, while length 1000
    // falls back to the four bytes present. The last row really carries its 5 MiB of spaces: a
    // large length over a short text would be cut to the data and never reach the size limit.
    const struct
    {
        const char* name;
        juce::MemoryBlock data;
        Refusal expected;
    } cases[] = {
        {"wrong magic", blob(0x21324357, 4, "<r/>"), Refusal::notBlob},
        {"length 0", blob(0x21324356, 0, "<r/>"), Refusal::notBlob},
        {"negative length", blob(0x21324356, -4, "<r/>"), Refusal::notBlob},
        // As JUCE reads it: a length beyond the data gives the text there is.
        {"length past the data", blob(0x21324356, 1000, "<r/>"), Refusal::none},
        {"length cuts the text", blob(0x21324356, 3, "<r/>"), Refusal::malformed},
        {"declared text too large", blob(0x21324356, 5 << 20, std::string(5 << 20, ' ')),
         Refusal::tooLarge},
    };
    for (const auto& c : cases)
    {
        // Starts as malformed, so a row that expects none passes only if the call itself writes
        // none on success.
        Refusal why = Refusal::malformed;
        const auto xml = BoundedReader::parseXmlBlob(c.data.getData(), c.data.getSize(), {}, &why);
        EXPECT_EQ(why, c.expected) << c.name;
        // Result and reason must agree: an element comes back exactly when the reason is none.
        EXPECT_EQ(xml != nullptr, c.expected == Refusal::none) << c.name;
    }
    EXPECT_EQ(BoundedReader::parseXmlBlob(nullptr, 0), nullptr);
}

TEST(BoundedReaderChildren, NumberedChildrenAsGetChildByNameFindsThem)
{
    // The tags cover the edges of the number syntax: lower case, a duplicate, a leading zero, a
    // trailing letter, no digits, and a number too big for 32 bits that must not wrap round to a
    // small index.
    auto xml = juce::parseXML("<c><FX0 n='0'/><fx2 n='2'/><FX2 n='second'/><FX01/><FX3x/><FX/>"
                              "<FX9999999999/><FX7/><SG1/></c>");
    ASSERT_NE(xml, nullptr);
    const auto found = BoundedReader::indexedChildren(*xml, "FX", 5);
    // The size is the highest index found plus one, here 2 + 1. No tag is exactly FX1, so slot 1
    // holds null, which is also what getChildByName returns for it. Callers must therefore check a
    // slot before using it.
    ASSERT_EQ(found.size(), 3u); // FX7 is past maxCount
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(found[size_t(i)], xml->getChildByName("FX" + juce::String(i))) << i;
    // Tag names match without regard to case and the first match wins, so this is fx2 and not the
    // later FX2. The pointers lead into the tree of xml and are valid only as long as it lives.
    EXPECT_EQ(found[2]->getStringAttribute("n"), "2");
    EXPECT_TRUE(BoundedReader::indexedChildren(*xml, "SH", 5).empty());
}

#ifndef _WIN32
class BoundedReaderFiles : public ::testing::Test
{
protected:
    // TemporaryFile picks an unused path but creates nothing there, which leaves SetUp free to
    // make a folder of it. This member must stay above folder, which is initialised from it.
    juce::TemporaryFile dir{juce::String(), juce::TemporaryFile::useHiddenFile};
    juce::File folder = dir.getFile();

    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    // Runs before the members are destroyed. The folder has to go with its content here, because
    // the plain delete in TemporaryFile's destructor does not remove a folder that still holds
    // files.
    void TearDown() override { folder.deleteRecursively(); }

    juce::File file(const char* name, const std::string& bytes)
    {
        const auto f = folder.getChildFile(name);
        f.replaceWithData(bytes.data(), bytes.size());
        return f;
    }
};

TEST_F(BoundedReaderFiles, OnlyRegularFilesWithinTheirBound)
{
    const auto text = file("text", "0123456789");
    const auto huge = folder.getChildFile("huge");
    huge.create();
    // Sets the length without writing the bytes, so the test gets a 1 GiB file cheaply. The added
    // range reads as zeros, which is what the head row compares with.
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), std::uintmax_t(1) << 30);
    const auto fifo = folder.getChildFile("fifo");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // A reader that opened it without care would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.getChildFile("zero");
    // This device delivers zeros without end and has no meaningful file size, so a check of the
    // size alone would not bound the read. The link shows that the type of the target is what
    // counts.
    ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(zero, true));
    const auto link = folder.getChildFile("link");
    ASSERT_TRUE(text.createSymbolicLink(link, true));

    // whole is the result of reading with a bound of 10, head that of asking for the first 5
    // bytes. The ten-byte file meets the bound exactly and passes, while the eleven-byte one is
    // refused whole but still gives its head.
    const struct
    {
        const char* name;
        juce::File file;
        Refusal whole, head;
        const char* content; // of the head
    } cases[] = {
        {"regular", text, Refusal::none, Refusal::none, "01234"},
        {"link to a regular file", link, Refusal::none, Refusal::none, "01234"},
        {"larger than the bound", file("long", std::string(11, 'x')), Refusal::tooLarge,
         Refusal::none, "xxxxx"},
        {"1 GiB", huge, Refusal::tooLarge, Refusal::none, "\0\0\0\0\0"},
        {"FIFO", fifo, Refusal::notRegularFile, Refusal::notRegularFile, ""},
        {"link to /dev/zero", zero, Refusal::notRegularFile, Refusal::notRegularFile, ""},
        {"folder", folder, Refusal::missing, Refusal::missing, ""},
        {"missing", folder.getChildFile("none"), Refusal::missing, Refusal::missing, ""},
        {"no path", juce::File(), Refusal::missing, Refusal::missing, ""},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock content;
        EXPECT_EQ(BoundedReader::readFile(c.file, 10, content), c.whole) << c.name;
        EXPECT_EQ(content.getSize(), c.whole == Refusal::none ? 10u : 0u) << c.name;
        // Uses the block that readFile has just filled, so the head must replace its ten bytes and
        // not be added to them. A refusal must leave the block empty.
        EXPECT_EQ(BoundedReader::readFileHead(c.file, 5, content), c.head) << c.name;
        const size_t expected = c.head == Refusal::none ? 5u : 0u;
        // Has to stop the test on a mismatch, since the memcmp below would otherwise read past a
        // shorter block.
        ASSERT_EQ(content.getSize(), expected) << c.name;
        if (expected > 0)
        {
            EXPECT_EQ(std::memcmp(content.getData(), c.content, expected), 0) << c.name;
        }
    }
}

TEST_F(BoundedReaderFiles, Base64FileLargerThanTheLargestBlobIsNotRead)
{
    BoundedReader::Limits limits;
    limits.maxTextBytes = 30;
    // The 13 bytes are four of magic, four of length and five of text: "<r/>" and the literal's
    // own terminating zero, which the stored length 5 counts too. The local name hides the
    // function small() in this test.
    const juce::String small = juce::Base64::toBase64("VC2!\x05\0\0\0<r/>", 13);
    Refusal why = Refusal::none;
    EXPECT_NE(
        BoundedReader::readBase64XmlBlobFile(file("ok.txt", small.toStdString()), limits, &why),
        nullptr)
        << BoundedReader::describe(why);
    // The letter A belongs to the Base64 alphabet, so no bad character can be the reason for the
    // refusal.
    const std::string tooLong(BoundedReader::base64BlobSize(30) + 65, 'A');
    EXPECT_EQ(BoundedReader::readBase64XmlBlobFile(file("long.txt", tooLong), limits, &why),
              nullptr);
    EXPECT_EQ(why, Refusal::tooLarge);
}
#endif
} // namespace

namespace
{
std::string decoded(const juce::MemoryBlock& m)
{
    return std::string(static_cast<const char*>(m.getData()), m.getSize());
}

// Strict Base64: what JUCE's encoder writes, and nothing it would not.
TEST(BoundedReaderBase64, StrictFormOnlyWithinItsBound)
{
    juce::Random random(17);
    // Sizes 0 to 4 cover all three remainders of a division by 3, and so the forms with no, one
    // and two padding signs. The fixed seed gives the same bytes on each run.
    for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(4), size_t(1000)})
    {
        juce::MemoryBlock data(n);
        random.fillBitsRandomly(data.getData(), n);
        const juce::String text = juce::Base64::toBase64(data.getData(), n);
        juce::MemoryBlock out;
        // The bound passed is exactly n, so a result that just fills it must be accepted.
        EXPECT_EQ(BoundedReader::decodeBase64(text.toRawUTF8(), size_t(text.length()), n, out),
                  Refusal::none)
            << n;
        EXPECT_EQ(decoded(out), decoded(data)) << n;
        // The size includes the padding: 4 bytes need 8 characters, and 1000 bytes need 334 quads,
        // or 1336 characters.
        EXPECT_EQ(BoundedReader::base64Size(n), size_t(text.length())) << n;
    }

    // The bound applies to the bytes after padding is taken off: "QUJDRA==" has room for six but
    // holds four, so it passes at 4 and fails at 3. "QQ==QUJD" gets a bound of 6 so that its
    // length cannot be the reason for refusing it.
    const struct
    {
        const char* text;
        size_t maxBytes;
        Refusal expected;
        const char* bytes;
    } cases[] = {
        {"QUJD", 3, Refusal::none, "ABC"},
        {"QUI=", 3, Refusal::none, "AB"},
        {"QQ==", 3, Refusal::none, "A"},
        {"QUJDRA==", 4, Refusal::none, "ABCD"},
        {"QUJDRA==", 3, Refusal::tooLarge, ""},
        {"QUJDREVGR0hJ", 3, Refusal::tooLarge, ""}, // refused by its length, before decoding
        {"QQ=", 3, Refusal::notBase64, ""},         // not whole quads
        {"QQ", 3, Refusal::notBase64, ""},
        {"Q===", 3, Refusal::notBase64, ""},
        {"=QQQ", 3, Refusal::notBase64, ""},
        {"QQ=A", 3, Refusal::notBase64, ""},     // padding, then more
        {"QQ==QUJD", 6, Refusal::notBase64, ""}, // padding inside the text
        {"QU JD", 3, Refusal::notBase64, ""},
        {"QUJD\n", 3, Refusal::notBase64, ""},
        {"QUJ-", 3, Refusal::notBase64, ""}, // the URL alphabet is another one
        {"QUJ_", 3, Refusal::notBase64, ""},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock out;
        EXPECT_EQ(BoundedReader::decodeBase64(c.text, std::strlen(c.text), c.maxBytes, out),
                  c.expected)
            << c.text;
        EXPECT_EQ(decoded(out), std::string(c.bytes)) << c.text;
    }
}

struct ZipEntry
{
    const char* name;
    std::string data;
};

juce::MemoryBlock makeZip(const std::vector<ZipEntry>& entries)
{
    juce::ZipFile::Builder builder;
    // The builder takes ownership of the stream and reads it in writeToStream. The true makes the
    // stream keep its own copy of the data, and the fixed time keeps the archive the same from run
    // to run.
    for (const auto& e : entries)
        builder.addEntry(new juce::MemoryInputStream(e.data.data(), e.data.size(), true), 9, e.name,
                         juce::Time(2024, 0, 1, 0, 0, 0));
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    return out.getMemoryBlock();
}

// The size the central directory declares for the first entry, replaced.
juce::MemoryBlock withDeclaredSize(juce::MemoryBlock zip, uint32_t size)
{
    auto* b = static_cast<unsigned char*>(zip.getData());
    // Looks for the signature that opens a central directory record, whose uncompressed size lies
    // at offsets 24 to 27. Stopping at i + 28 keeps the four writes below inside the block. The
    // archive came in by value, so the caller's copy is unchanged.
    for (size_t i = 0; i + 28 <= zip.getSize(); ++i)
        if (b[i] == 0x50 && b[i + 1] == 0x4b && b[i + 2] == 0x01 && b[i + 3] == 0x02)
        {
            // Stores the low byte first: 500 is 0x1F4 and becomes F4 01 00 00.
            for (int k = 0; k < 4; ++k)
                b[i + 24 + size_t(k)] = static_cast<unsigned char>(size >> (8 * k));
            break;
        }
    return zip;
}

TEST(BoundedReaderZip, OneUsableEntryWithinItsBound)
{
    const std::string blob = "VC2!" + std::string(200, 'x');
    const std::string zeros(1 << 20, '\0'); // inflates a thousandfold
    const auto one = makeZip({{"Preset.xml", blob}});
    // blob is 204 bytes long, between the bounds of 100 and 1000. The false sizes 500 and 900 both
    // lie under 1000, so they pass a check of the declared size and must be caught by comparing
    // with what really inflates.
    const struct
    {
        const char* name;
        juce::MemoryBlock zip;
        size_t maxEntry;
        Refusal expected;
        int entries;
    } cases[] = {
        {"one entry", one, 1000, Refusal::none, 1},
        {"any name: it chooses nothing", makeZip({{"../../x.xml", blob}}), 1000, Refusal::none, 1},
        {"two entries", makeZip({{"a.xml", blob}, {"b.xml", blob}}), 1000, Refusal::wrongEntryCount,
         2},
        {"no archive", juce::MemoryBlock(blob.data(), blob.size()), 1000, Refusal::wrongEntryCount,
         0},
        {"a folder entry", makeZip({{"folder/", ""}}), 1000, Refusal::badEntry, 1},
        {"larger than the bound", one, 100, Refusal::tooLarge, 1},
        {"inflates past the bound", makeZip({{"z.xml", zeros}}), 1000, Refusal::tooLarge, 1},
        {"declares less than it holds", withDeclaredSize(makeZip({{"z.xml", zeros}}), 500), 1000,
         Refusal::badEntry, 1},
        {"declares more than it holds", withDeclaredSize(one, 900), 1000, Refusal::badEntry, 1},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock out;
        // Starts at a value no archive can give, which shows that the count is written on refusals
        // as well.
        int entries = -1;
        EXPECT_EQ(BoundedReader::readSingleZipEntry(c.zip.getData(), c.zip.getSize(), c.maxEntry,
                                                    out, &entries),
                  c.expected)
            << c.name;
        EXPECT_EQ(entries, c.entries) << c.name;
        // A refused archive must leave nothing in the output, not even the part that inflated
        // before the refusal.
        EXPECT_EQ(decoded(out), c.expected == Refusal::none ? blob : std::string()) << c.name;
    }

    // From a file: the archive itself is bounded before it is read.
    const juce::TemporaryFile temp(".zip");
    ASSERT_TRUE(temp.getFile().replaceWithData(one.getData(), one.getSize()));
    juce::MemoryBlock out;
    // The second argument bounds the archive file and the third its entry. The archive's exact
    // size passes, and one byte less is refused as tooLarge.
    EXPECT_EQ(BoundedReader::readSingleZipEntry(temp.getFile(), one.getSize(), 1000, out),
              Refusal::none);
    EXPECT_EQ(BoundedReader::readSingleZipEntry(temp.getFile(), one.getSize() - 1, 1000, out),
              Refusal::tooLarge);
}
} // namespace
