/*
 * Checks how the root node gets its content definition: from an update file chosen out of a folder
 * by its number, or else from the copy built into the program. The fixture writes update files
 * into a temporary folder, has the root load from it and reads the result back from the root's
 * children, structure generators and queued replies. Small definitions are built as XML in the
 * tests and either encoded to the text an update file holds or handed to the root as elements. The
 * last tests give counts, levels and links far out of range and expect bounded results.
 */
#include "engine/io/BoundedReader.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "engine/units/FxUnit.h"
#include "plugin/appdata/AppFolders.h"
#include "plugin/content/BuiltInContent.h"
#include "plugin/content/ContentUpdates.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/engine/TriggerWords.h"
#include "plugin/params/HostParameters.h"
#include "tests/plugin/engine/RootNodeFixture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct ContentFixture : public RootNodeFixture
{
    juce::TemporaryFile tempRoot;
    juce::File updates;

    void SetUp() override
    {
        // The base fixture runs first. The temporary path is only a name until createDirectory
        // makes it together with its parent, so each test starts with an empty folder.
        RootNodeFixture::SetUp();
        updates = tempRoot.getFile().getChildFile("Updates");
        updates.createDirectory();
    }

    void TearDown() override
    {
        RootNodeFixture::TearDown();
        // TemporaryFile's own deletion does not remove a folder that still has content, so the
        // tree is deleted here.
        tempRoot.getFile().deleteRecursively();
    }

    // The suffix "120" gives "QELM Corvane_UPDATE_120.txt". Writing the same suffix again replaces
    // the earlier content.
    void writeUpdate(const juce::String& suffix, const juce::String& content)
    {
        updates.getChildFile(content_updates::filePrefix() + suffix + ".txt")
            .replaceWithText(content);
    }

    static juce::String encode(const juce::XmlElement& xml)
    {
        juce::MemoryBlock blob;
        // copyXmlToBinary puts a short header before the XML text, and the Base64 covers both;
        // plain XML text in Base64 would lack that header.
        juce::AudioProcessor::copyXmlToBinary(xml, blob);
        return juce::Base64::toBase64(blob.getData(), blob.getSize());
    }

    // A definition with one unit of the given type and one structure generator.
    static juce::String smallDefinition(int type)
    {
        juce::XmlElement xkz("XKZ");
        auto* body = xkz.createNewChildElement("ALL_FX");
        auto* gui = body->createNewChildElement("PGUI");
        // This name ends up in the root's instanceName, by which a test can tell that the
        // definition was read.
        gui->setAttribute("TEMP_DEV_NAME_FOR_PRESET", "SMALL");
        auto* chain = body->createNewChildElement("FXC")->createNewChildElement("FXCHAIN");
        chain->setAttribute("FXCHAIN_size", 1);
        chain->createNewChildElement("FX0")->setAttribute("ID_SG", type);
        return encode(xkz);
    }

    std::vector<int> childTypes() const
    {
        std::vector<int> types;
        // The order is that of the chain. A child without a unit gives -1, which differs from the
        // real type 0, so a missing unit shows up as a mismatch.
        for (EngineNode* c : *root->children)
            types.push_back(c->unit != nullptr ? c->unit->fxType : -1);
        return types;
    }

    int countReplies(int id) const
    {
        int n = 0;
        // Nothing takes the replies out of the queue between calls, so the count grows over a
        // whole test: after three rebuilds that post one each it is 3.
        for (PostedCommand* r : root->queuedCommands())
            n += r->id == id ? 1 : 0;
        return n;
    }
};

// The unit types of the built-in definition in chain order. A change to the units of that
// definition has to be made here too.
const std::vector<int> kBuiltInTypes = {89, 73, 76, 4, 6, 6, 6, 10, 0, 6, 6, 6};
} // namespace

TEST(ContentUpdates, FileNamesAndNumbers)
{
    const juce::String p = content_updates::filePrefix();
    EXPECT_EQ(p, "QELM Corvane_UPDATE_");
    EXPECT_EQ(content_updates::updateNumber(p + "120"), 120);
    // The prefix with no number after it gives 0, while a name that is not an update name gives
    // -1. Digits followed by other text count as the latter, so a read-me file beside update 120
    // is not taken for it.
    EXPECT_EQ(content_updates::updateNumber(p + "abc"), 0);
    EXPECT_EQ(content_updates::updateNumber(p + "120_ReadMe"), -1);
    EXPECT_EQ(content_updates::updateNumber("Other_UPDATE_120"), -1);
}

// The built-in copy passes the reader every outside definition passes.
TEST(ContentUpdates, BuiltInCopyPassesTheBoundedReader)
{
    const juce::String builtIn = builtin_content::text();
    const auto xml =
        BoundedReader::parseBase64XmlBlob(builtIn.toRawUTF8(), builtIn.getNumBytesAsUTF8());
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("XKZ"));
}

TEST_F(ContentFixture, UpdateChoice)
{
    struct Case
    {
        std::vector<const char*> files;
        // The higher of 120 and 105 wins, but 150 beside 250 gives no file, so the choice is not
        // simply the highest number present. A number of 0, as "abc" gives, is never enough by
        // itself.
        const char* chosen; // null: the built-in copy
    } cases[] = {{{"120", "105"}, "120"}, {{"120_ReadMe"}, nullptr}, {{"150", "250"}, nullptr},
                 {{"abc"}, nullptr},      {{"101", "abc"}, "101"},   {{}, nullptr}};
    for (const Case& c : cases)
    {
        // Files of the previous case would otherwise take part in this choice. The deletion
        // removes the folder too, hence the new one.
        updates.deleteRecursively();
        updates.createDirectory();
        // The content is no definition, yet the file can be chosen: the choice goes by the name
        // alone.
        for (const char* f : c.files)
            writeUpdate(f, "x");
        const juce::File got = content_updates::chooseUpdateFile(updates);
        if (c.chosen == nullptr)
            EXPECT_EQ(got, juce::File()) << c.files.size();
        else
            EXPECT_EQ(got.getFileNameWithoutExtension(), content_updates::filePrefix() + c.chosen);
    }
}

TEST_F(ContentFixture, ChosenUpdateIsLoaded)
{
    // The two files hold different unit types, so the children show which one was read: 4 for
    // update 120, 6 for 105.
    writeUpdate("120", smallDefinition(4));
    writeUpdate("105", smallDefinition(6));
    root->loadContentDefinitionFrom(updates, &shared);
    EXPECT_EQ(childTypes(), std::vector<int>({4}));
    EXPECT_STREQ(root->instanceName, "SMALL");
}

// An editor proportion that a double holds but a float does not (1e39 would become infinite)
// takes its default; one within range is kept.
TEST_F(ContentFixture, EditorProportionsBeyondTheFloatRangeTakeTheirDefaults)
{
    juce::XmlElement xkz("XKZ");
    auto* body = xkz.createNewChildElement("ALL_FX");
    auto* gui = body->createNewChildElement("PGUI");
    gui->setAttribute("QELM_Lock_WH_Proportion", "1e39");
    // The negative value is tried as well because a check of the upper bound alone would let it
    // through as minus infinity.
    gui->setAttribute("Global_SCREEN_DIV", "-1e39");
    gui->setAttribute("Global_SCREEN_DIV_FLW", "0.5");
    gui->setAttribute("WH_P0", "1e300");
    auto* chain = body->createNewChildElement("FXC")->createNewChildElement("FXCHAIN");
    chain->setAttribute("FXCHAIN_size", 1);
    chain->createNewChildElement("FX0")->setAttribute("ID_SG", 4);
    writeUpdate("120", encode(xkz));
    root->loadContentDefinitionFrom(updates, &shared);
    // Type 4 shows that the update itself was loaded; after a fall back to the built-in copy the
    // values below would prove nothing about it.
    ASSERT_EQ(childTypes(), std::vector<int>({4}));
    EXPECT_EQ(root->lockProportion, 6.5f);
    EXPECT_EQ(root->screenDivisions[0], 0.75f);
    EXPECT_EQ(root->screenDivisions[1], 0.5f);
    EXPECT_EQ(root->levelAspect[0], 13.0f);
}

TEST_F(ContentFixture, BrokenBestUpdateFallsBackToTheBuiltInCopy)
{
    // The first has characters outside the Base64 alphabet. "AAAA" is valid Base64 but decodes to
    // three zero bytes, too few for the header that encode() writes.
    const char* broken[] = {"not base64 at all!", "AAAA", ""};
    for (const char* content : broken)
    {
        writeUpdate("150", content);
        root->loadContentDefinitionFrom(updates, &shared);
        EXPECT_EQ(childTypes(), kBuiltInTypes) << content;
    }
}

TEST_F(ContentFixture, BuiltInCopySurvivesEveryRebuild)
{
    ASSERT_GT(builtin_content::pieceCount, 1);
    // Each piece but the last must be full; the loop stops before the last, whose length is free.
    for (int i = 0; i + 1 < builtin_content::pieceCount; ++i)
        EXPECT_EQ(std::strlen(builtin_content::pieces[i]), 512u);

    root->loadContentDefinitionFrom(updates, &shared);
    EXPECT_EQ(childTypes(), kBuiltInTypes);
    EXPECT_STREQ(root->instanceName, "QELM Corvane");
    ASSERT_EQ(root->structureGenerators->size(), 175u);
    EXPECT_EQ(root->maxLevel(), 105);
    for (int rebuilds = 1; rebuilds <= 2; ++rebuilds)
    {
        // Each rebuild works on the result of the one before, so a rebuild that dropped or
        // renumbered generators still in use would make these counts drift.
        root->rebuild(false);
        EXPECT_EQ(root->structureGenerators->size(), 175u);
        EXPECT_EQ(root->maxLevel(), 105);
        EXPECT_EQ(countReplies(531), rebuilds);
        EXPECT_EQ(countReplies(505), 0);
    }
    root->rebuild(true);
    EXPECT_EQ(countReplies(531), 3);
    // Only rebuild(true) adds reply 505; reply 531 comes with both kinds.
    EXPECT_EQ(countReplies(505), 1);
    EXPECT_STREQ(root->levelName[0], "MAIN");
    EXPECT_EQ(root->levelColour[1], 23);
    EXPECT_EQ(root->levelAspect[105], 13.0f);
    // Level 106 is one past the highest level in use.
    EXPECT_EQ(root->levelColour[106], 21);
    EXPECT_EQ(root->levelAspect[106], 13.0f);

    // Every unit parameter has its engine, and the first unit lets the voice through.
    ASSERT_NE(root->engines, nullptr);
    size_t params = 0;
    for (EngineNode* c : *root->children)
        params += c->unit->paramGenerators.size();
    EXPECT_EQ(root->engines->size(), params);
    for (ShapeGeneratorEngine* e : *root->engines)
        EXPECT_NE(e->parent, nullptr) << e->generator->data.SG_NAME; // driven by its knob
    FxUnit* freeze = (*root->children)[0]->unit;
    EXPECT_LE(freeze->getParamGenerator(14)->data.SG_GUI_POS_DEFAULT, 0.5f);
    int exposed = 0;
    // A slot of -1 means the generator is not exposed to the host.
    for (ShapeGenerator* g : *root->listedGenerators)
        exposed += g->data.SG_VPG[VEXO_VPG_VST] != -1 ? 1 : 0;
    EXPECT_GE(exposed, 3);
}

TEST_F(ContentFixture, DefinitionIsReadBeforeAnythingIsReplaced)
{
    root->loadContentDefinitionFrom(updates, &shared);
    juce::XmlElement noOptions("XKZ");
    noOptions.createNewChildElement("ALL_FX")->createNewChildElement("FXC");
    EXPECT_FALSE(root->loadDefinitionElement(&noOptions, &shared));
    juce::XmlElement otherRoot("ABC");
    EXPECT_FALSE(root->loadDefinitionElement(&otherRoot, &shared));
    // Both refusals, for the missing PGUI and for the wrong root tag, must leave the loaded tree
    // as it was. Clearing it before these checks would lose it.
    EXPECT_EQ(childTypes(), kBuiltInTypes);
    EXPECT_EQ(root->structureGenerators->size(), 175u);
}

TEST_F(ContentFixture, CompactOptionsCountsAndOutsideLevels)
{
    juce::XmlElement body("ALL_FX");
    auto* gui = body.createNewChildElement("PGUI");
    gui->setAttribute("SHO", 1);
    gui->setAttribute("A", 233010);
    gui->setAttribute("G", -1);
    auto* structure =
        body.createNewChildElement("SGC")->createNewChildElement("SGCHAIN")->createNewChildElement(
            "Structure");
    // Five entries are announced and two remain: SG1 is missing, SG3 and SG4 lie outside the
    // levels, SG0 and SG2 are kept.
    structure->setAttribute("As", 5);
    structure->createNewChildElement("SG0")->setAttribute("B", 0);
    structure->createNewChildElement("SG2")->setAttribute("B", 1);
    structure->createNewChildElement("SG3")->setAttribute("B", 100000); // outside the levels
    structure->createNewChildElement("SG4")->setAttribute("B", -3);
    auto* chain = body.createNewChildElement("FXC")->createNewChildElement("FXCHAIN");
    chain->setAttribute("A", 1000000); // bounded, each missing entry a type-0 unit
    ASSERT_TRUE(root->readDefinitionXml(&body, &shared));
    // The compact form is a whole number in units of 1/100000: 233010 becomes 2.3301.
    EXPECT_FLOAT_EQ(root->lockProportion, 2.3301f);
    EXPECT_EQ(root->screenDivisions[0], 0.75f);
    EXPECT_EQ(root->structureGenerators->size(), 2u);
    EXPECT_LE(root->children->size(), 256u);
    EXPECT_EQ(root->masterShowMode, 2);
}

TEST_F(ContentFixture, StartUpLoadReadsTheApplicationDataUpdateFolder)
{
    // Without the redirection the update would be written into the user's real application data.
    if (juce::SystemStats::getEnvironmentVariable(AppDataLocations::rootVariable, {}).isEmpty())
        GTEST_SKIP() << "needs the redirected application-data root of the test run";
    const juce::File folder = AppFolders().updatesFolder();
    const juce::File update = folder.getChildFile(content_updates::filePrefix() + "120.txt");
    ASSERT_TRUE(update.replaceWithText(smallDefinition(10)));
    root->loadContentDefinition(&shared);
    // Removed before the second load, which must then find no update and return to the built-in
    // copy.
    update.deleteFile();
    EXPECT_EQ(childTypes(), std::vector<int>({10}));
    root->loadContentDefinition(&shared);
    EXPECT_EQ(childTypes(), kBuiltInTypes);
}

TEST_F(ContentFixture, HostileLinksRebuildAndRun)
{
    juce::XmlElement body("ALL_FX");
    body.createNewChildElement("PGUI");
    auto* chain = body.createNewChildElement("FXC")->createNewChildElement("FXCHAIN");
    chain->setAttribute("FXCHAIN_size", 1);
    auto* fx = chain->createNewChildElement("FX0");
    fx->setAttribute("ID_SG", 4);
    auto* param = fx->createNewChildElement("SG0");
    param->setAttribute("ID_LV", -1);
    param->setAttribute("CONNECTED_TO_PARENT_LV", 511);
    param->setAttribute("CONNECTED_TO_PARENT_SG", 0);
    auto* structure =
        body.createNewChildElement("SGC")->createNewChildElement("SGCHAIN")->createNewChildElement(
            "Structure");
    structure->setAttribute("structure_size", 3);
    // Adds one generator: its own level and number, those of its parent, and a further link in
    // SGC_P3.
    auto addGen = [&](int i, int lv, int sg, int parentLv, int parentSg, int slot)
    {
        auto* g = structure->createNewChildElement("SG" + juce::String(i));
        g->setAttribute("ID_LV", lv);
        g->setAttribute("ID_SG", sg);
        g->setAttribute("CONNECTED_TO_PARENT_LV", parentLv);
        g->setAttribute("CONNECTED_TO_PARENT_SG", parentSg);
        g->setAttribute("SGC_P3", slot);
        g->setAttribute("SG_MODE", 0);
    };
    addGen(0, 511, 0, 511, 2000000000, 2000000000); // parent cycle through the next one
    addGen(1, 511, 2000000000, 511, 0, -5);
    addGen(2, 7, 0, 511, 0, 0); // only itself refers to it: removed
    ASSERT_TRUE(root->readDefinitionXml(&body, &shared));
    // Following the parents without a limit would never return here, since generators 0 and
    // 2000000000 are each other's parent.
    root->rebuild(false);
    ASSERT_EQ(root->structureGenerators->size(), 2u);
    EXPECT_EQ(root->maxLevel(), 0); // level 511 compacted down, links with it
    EXPECT_EQ((*root->children)[0]->unit->getParamGenerator(0)->data.CONNECTED_TO_PARENT_LV, 0);
    float l[64] = {}, r[64] = {};
    TriggerWords t;
    juce::MidiBuffer midi;
    bool follow = false;
    float report = 0.0f;
    juce::AudioPlayHead::CurrentPositionInfo pos;
    // A tempo of zero must not reach the samples as an infinity or NaN through a division.
    pos.bpm = 0.0;
    root->process(false, pos, l, r, nullptr, nullptr, l, r, t, &follow, midi, 0, 64, &report);
    for (float v : l)
        EXPECT_TRUE(std::isfinite(v));
}
