// Preset files through the processor: a save and its reload, the line's pieces, the result code
// of every crafted file, hostile entry names, temporary files, and a library that a load
// changes under a generator's cached shape kind.
#include "tests/plugin/state/StateFixture.h"

#include "plugin/presets/PresetFile.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using statetest::sameState;

constexpr const char* kHeader = "QELM Corvane_PRESET";

struct Entry
{
    juce::String name;
    juce::MemoryBlock data;
};

juce::String zipBase64(const std::vector<Entry>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& e : entries)
        builder.addEntry(new juce::MemoryInputStream(e.data, true), 9, e.name,
                         juce::Time(2024, 0, 1, 0, 0, 0)); // zip times start in 1980
    juce::MemoryOutputStream zip;
    builder.writeToStream(zip, nullptr);
    return juce::Base64::toBase64(zip.getData(), zip.getDataSize());
}

class PresetFiles : public statetest::StateFixture
{
protected:
    juce::File folder = processor.appFolders().presetsFolder().getChildFile(
        "test-" + juce::String(::testing::UnitTest::GetInstance()->current_test_info()->name()));

    void SetUp() override
    {
        folder.deleteRecursively();
        ASSERT_TRUE(folder.createDirectory());
        takeReplies();
    }
    void TearDown() override { folder.deleteRecursively(); }

    // Every file and folder below `where`, hidden ones included.
    std::set<juce::String> contents(const juce::File& where)
    {
        std::set<juce::String> names;
        for (const auto& f : where.findChildFiles(juce::File::findFilesAndDirectories, true))
            names.insert(f.getRelativePathFrom(where));
        return names;
    }

    juce::File put(const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto f = folder.getChildFile(name);
        f.replaceWithData(bytes.getData(), bytes.getSize());
        return f;
    }
    juce::File put(const juce::String& name, const juce::String& text)
    {
        return put(name, juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    // The xml blob of the state with DELAY MIX at `delay`.
    juce::MemoryBlock blobWith(float delay)
    {
        const float was = position("DELAY MIX");
        setPosition("DELAY MIX", delay);
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary(*state(), blob);
        setPosition("DELAY MIX", was);
        return blob;
    }

    juce::String line(const juce::String& payload, const juce::String& name = "Crafted",
                      const juce::String& header = kHeader)
    {
        return header + ":" + payload + ":END" + name + "(A00)";
    }
};

TEST_F(PresetFiles, SavedPresetReloadsToTheSameStateAndLeavesOnlyItsFile)
{
    setPosition("FREEZE MIX", 0.85f);
    setPosition("DELAY MIX", 0.05f);
    const auto saved = state();
    const juce::File file = folder.getChildFile("Wide Voice.txt");
    ASSERT_TRUE(processor.savePresetFile(file, false));
    EXPECT_EQ(contents(folder), std::set<juce::String>{"Wide Voice.txt"});
    EXPECT_TRUE(takeReplies().empty()) << "a save posts no reply";

    const juce::String text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith(juce::String(kHeader) + ":"));
    EXPECT_TRUE(text.endsWith(":ENDWide Voice(A00)"));
    EXPECT_FALSE(text.containsAnyOf("\r\n"));
    EXPECT_EQ(text.indexOfChar(':'), juce::String(kHeader).length());

    ASSERT_TRUE(processor.savePresetFile(file, true));
    EXPECT_TRUE(file.loadFileAsString().endsWith(":ENDWide Voice(A10)"));

    setPosition("FREEZE MIX", 0.1f);
    setPosition("DELAY MIX", 0.6f);
    EXPECT_EQ(processor.loadPresetFile(file), preset_files::loaded);
    EXPECT_TRUE(sameState(*state(), *saved));
    EXPECT_EQ(contents(folder), std::set<juce::String>{"Wide Voice.txt"});
    // The load ends with the push to the host.
    EXPECT_EQ(takeReplies(), std::vector<int32_t>{ReplyId::hostValuesPushed});
}

TEST_F(PresetFiles, CraftedFilesGiveTheirResultCodesAndChangeNothing)
{
    const juce::String good = zipBase64({{"Crafted.xml", blobWith(0.66f)}});
    const auto text = [](const juce::String& t)
    { return juce::MemoryBlock(t.toRawUTF8(), t.getNumBytesAsUTF8()); };
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        int code;
    } cases[] = {
        {"another product's header", text(line(good, "Crafted", "QELM Other_PRESET")),
         preset_files::wrongHeader},
        {"no header at all", text(":" + good + ":ENDCrafted(A00)"), preset_files::wrongHeader},
        {"9 characters", text("123456789"), preset_files::tooShort},
        {"9 characters of two bytes each",
         text(juce::String::fromUTF8("\xC3\xA9\xC3\xA9\xC3\xA9"
                                     "\xC3\xA9\xC3\xA9\xC3\xA9"
                                     "\xC3\xA9\xC3\xA9\xC3\xA9")),
         preset_files::tooShort},
        {"a name with a colon", text(line(good, "Cra:fted")), preset_files::noEnd},
        {"no end marker", text(juce::String(kHeader) + ":" + good), preset_files::noEnd},
        {"a plain xml blob", blobWith(0.66f), preset_files::noEnd},
        {"not Base64", text(line("QUJD@@@@")), preset_files::badPayload},
        {"Base64 with a line break", text(line(good.substring(0, 8) + "\n" + good.substring(8))),
         preset_files::badPayload},
        {"two entries",
         text(line(zipBase64({{"Crafted.xml", blobWith(0.66f)}, {"Other.xml", blobWith(0.66f)}}))),
         preset_files::notExtracted},
        {"no archive", text(line(juce::Base64::toBase64("not a zip archive"))),
         preset_files::notExtracted},
        {"an empty payload", text(line("")), preset_files::notExtracted},
    };
    const float delay = position("DELAY MIX");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const juce::File file = put("Crafted.txt", c.bytes);
        EXPECT_EQ(processor.loadPresetFile(file), c.code);
        EXPECT_EQ(takeReplies(), std::vector<int32_t>{c.code});
        EXPECT_EQ(position("DELAY MIX"), delay);
        EXPECT_EQ(contents(folder), std::set<juce::String>{"Crafted.txt"}) << "nothing left behind";
    }

    EXPECT_EQ(processor.loadPresetFile(juce::File()), preset_files::badPath);
    EXPECT_EQ(processor.loadPresetFile(folder), preset_files::badPath);
    EXPECT_EQ(processor.loadPresetFile(folder.getChildFile("missing.txt")), preset_files::tooShort);
    EXPECT_EQ(takeReplies(), (std::vector<int32_t>{preset_files::badPath, preset_files::badPath,
                                                   preset_files::tooShort}));
}

// Whatever the one entry is called, its data goes to a name of ours and is applied: nothing is
// written outside the folder, and no preset is overwritten.
TEST_F(PresetFiles, EntryNamesChooseNothing)
{
    const juce::File parent = folder.getParentDirectory();
    const juce::File outsider = parent.getChildFile("x.xml");
    const juce::File neighbour = folder.getChildFile("x.xml");
    const juce::File preset = folder.getChildFile("x.txt");
    outsider.replaceWithText("outside");
    neighbour.replaceWithText("neighbour");
    preset.replaceWithText("a preset");
    const auto outside = contents(parent);
    const auto inside = contents(folder);

    for (const char* name : {"other.xml", "x.xml", "../x.xml", "/x.xml", "C:/x.xml", "..\\x.xml",
                             "sub/../../x.xml", "Crafted.xml/"})
    {
        SCOPED_TRACE(name);
        const bool folderEntry = juce::String(name).endsWith("/");
        const juce::File file = put("Crafted.txt", line(zipBase64({{name, blobWith(0.42f)}})));
        const int code = processor.loadPresetFile(file);
        EXPECT_EQ(code, folderEntry ? preset_files::notExtracted : preset_files::loaded);
        if (!folderEntry)
        {
            EXPECT_FLOAT_EQ(position("DELAY MIX"), 0.42f);
        }
        setPosition("DELAY MIX", 0.25f);
        file.deleteFile();
        EXPECT_EQ(contents(parent), outside);
        EXPECT_EQ(contents(folder), inside);
    }
    EXPECT_EQ(outsider.loadFileAsString(), "outside");
    EXPECT_EQ(neighbour.loadFileAsString(), "neighbour");
    EXPECT_EQ(preset.loadFileAsString(), "a preset");
    EXPECT_FALSE(juce::File("/x.xml").exists());
}

// A preset file starts from the defaults: an exposed generator it leaves out goes back to its
// default position, unless the lock mode protects it. A generator with no host parameter that it
// leaves out (SHIFT LFO, in a preset saved before it had a slot) keeps its shape.
TEST_F(PresetFiles, GeneratorsAPresetLeavesOutGoBackToTheirDefaults)
{
    ShapeGenerator& lfo = live("In:FREQ SHIFT FREQUENCY");
    lfo.library.front()->segments.front().y1 = 0.25f;

    juce::MemoryBlock blob;
    auto xml =
        juce::parseXML("<PRESET><Preset_Data SHO='1'><PR2 PA='70000'/></Preset_Data></PRESET>");
    juce::AudioProcessor::copyXmlToBinary(*xml, blob);
    const juce::File file = put("One.txt", line(zipBase64({{"One.xml", blob}}), "One"));

    setPosition("REVERB MIX", 0.9f);
    setPosition("DELAY MIX", 0.9f);
    root.lockModeCopy = 2;
    listed("DELAY MIX").data.SG_VPG[VEXO_VPG_LOCK] = 2;
    ASSERT_EQ(processor.loadPresetFile(file), preset_files::loaded);
    EXPECT_FLOAT_EQ(position("FREEZE MIX"), 0.7f);
    EXPECT_FLOAT_EQ(position("REVERB MIX"), 0.2f); // its default
    EXPECT_FLOAT_EQ(position("DELAY MIX"), 0.9f);  // protected
    EXPECT_FLOAT_EQ(lfo.library.front()->segments.front().y1, 0.25f);
}

TEST_F(PresetFiles, FailedSaveWritesNothingAndPostsNoReply)
{
    const juce::File kept = put("Kept.txt", "the preset as it was");
    EXPECT_FALSE(processor.savePresetFile(folder.getChildFile("Missing/Deeper.txt"), false));
    ASSERT_TRUE(folder.getChildFile("Taken.txt").createDirectory());
    EXPECT_FALSE(processor.savePresetFile(folder.getChildFile("Taken.txt"), false));
    EXPECT_TRUE(takeReplies().empty());
    EXPECT_EQ(kept.loadFileAsString(), "the preset as it was");
    EXPECT_EQ(contents(folder), (std::set<juce::String>{"Kept.txt", "Taken.txt"}));
    // With a folder text, the missing folder is made.
    EXPECT_TRUE(processor.savePresetFile(folder.getChildFile("Made/Here.txt"), false, "Made/"));
    EXPECT_TRUE(
        folder.getChildFile("Made/Here.txt").loadFileAsString().endsWith(":ENDMade/Here(A00)"));
}

// A transfer generator whose trivial-shape kind was cached for one shape takes the shape a
// preset brings: here a follower of the master left with the falling line (as a shape edit
// leaves it) goes back to the straight line of its preset, and its output follows.
TEST_F(PresetFiles, LoadedLibraryReplacesTheCachedShapeKind)
{
    const juce::File file = folder.getChildFile("Plain.txt");
    ASSERT_TRUE(processor.savePresetFile(file, false));

    ShapeGenerator& g = live("FREEZE GAIN");
    auto falling = std::make_unique<Shape>();
    falling->appendSegment({0.0f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f});
    g.replaceShape(std::move(falling), 0);
    g.rebuildMorphTables();
    ASSERT_EQ(g.isStatic(), 2); // one minus the input, cached

    ASSERT_EQ(processor.loadPresetFile(file), preset_files::loaded);
    EXPECT_EQ(g.isStatic(), 1); // the identity

    // What the engine makes of it: the host's 0.25 comes out as 0.25, not 0.75.
    for (auto* p : processor.getParameters())
        if (p->getName(64) == "FREEZE GAIN")
            p->setValueNotifyingHost(0.25f);
    processor.prepareToPlay(44100.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    for (int i = 0; i < 8; ++i)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
    }
    processor.releaseResources();
    EXPECT_NEAR(g.data.SG_GUI_POS_CURRENT_OUT, 0.25f, 1e-4f);
}
} // namespace
