// The host state and the preset body: what is written, what a restore applies, the tags that
// address slots, the lock modes, the restored editor state, and that the engine side of a save
// and a load neither allocates nor frees.
#include "tests/plugin/state/StateFixture.h"

#include "plugin/appdata/UserLockFile.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

namespace
{
using statetest::sameState;

const char* const kPresetBearing[] = {"FREEZE",     "FREEZE GAIN", "FREEZE MIX",  "INPUT LEVEL",
                                      "REVERB MIX", "DELAY MIX",   "OUTPUT LEVEL"};

class EngineState : public statetest::StateFixture
{
protected:
    std::unique_ptr<juce::XmlElement> hostChunk()
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation(chunk);
        return juce::AudioProcessor::getXmlFromBinary(chunk.getData(), int(chunk.getSize()));
    }

    juce::AudioProcessorParameter* parameter(const char* name)
    {
        for (auto* p : processor.getParameters())
            if (p->getName(64) == name)
                return p;
        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    void applyPresetBody(const juce::XmlElement& preset, bool applyLocks)
    {
        bool flags[numUserLockFlags];
        loadUserLockFlags(processor.appFolders(), flags);
        root.readStateXml(preset.getFirstChildElement(), applyLocks, flags);
    }
};

TEST_F(EngineState, HostChunkAndPresetBodyCarryTheirAttributes)
{
    auto chunk = hostChunk();
    ASSERT_NE(chunk, nullptr);
    ASSERT_TRUE(chunk->hasTagName("PRESET"));
    const juce::XmlElement* data = chunk->getChildByName("Preset_Data");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->getNumAttributes(), 2); // no height yet
    EXPECT_EQ(data->getAttributeName(0), "SHO");
    EXPECT_EQ(data->getAttributeValue(0), "1");
    EXPECT_EQ(data->getAttributeName(1), "LP");
    EXPECT_EQ(data->getAttributeValue(1), "INIT");
    // One element per preset-bearing generator, named after its slot.
    juce::StringArray tags;
    for (const auto* child : data->getChildIterator())
        tags.add(child->getTagName());
    tags.sort(false);
    EXPECT_EQ(tags.joinIntoString(","), "PR1,PR2,PR3,PR4,PR5,PR6,PR7,PR8");

    processor.editorHeight = 600;
    chunk = hostChunk();
    data = chunk->getChildByName("Preset_Data");
    ASSERT_EQ(data->getNumAttributes(), 3);
    EXPECT_EQ(data->getAttributeName(1), "GUIH");
    EXPECT_EQ(data->getAttributeValue(1), "600");
    EXPECT_EQ(data->getAttributeName(2), "LP");

    // A preset file's body: "SHO" only, whatever the editor height.
    StateSnapshot snapshot;
    processor.captureState(snapshot, false);
    juce::XmlElement preset("PRESET");
    snapshot.writeTo(preset);
    ASSERT_NE(preset.getFirstChildElement(), nullptr);
    EXPECT_EQ(preset.getFirstChildElement()->getNumAttributes(), 1);
}

TEST_F(EngineState, RestoredChunkBringsBackEveryGeneratorAndTheHostParameters)
{
    for (size_t i = 0; i < std::size(kPresetBearing); ++i)
        setPosition(kPresetBearing[i], i == 0 ? 1.0f : 0.1f * float(i + 1));
    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);
    const auto saved = state();

    VexoAudioProcessor other;
    const auto before = std::make_unique<juce::XmlElement>("PRESET");
    other.root->writeStateXml(*before, 0, false);
    ASSERT_FALSE(sameState(*before, *saved)) << "the chunk must change something";
    other.setStateInformation(chunk.getData(), int(chunk.getSize()));
    juce::XmlElement restored("PRESET");
    other.root->writeStateXml(restored, 0, false);
    EXPECT_TRUE(sameState(restored, *saved));

    // The host sees the restored values at once.
    for (auto* p : other.getParameters())
    {
        if (p->getName(64) == "FREEZE MIX")
        {
            EXPECT_FLOAT_EQ(p->getValue(), 0.3f);
        }
    }
    juce::MemoryBlock again;
    other.getStateInformation(again);
    EXPECT_EQ(again, chunk);
}

TEST_F(EngineState, TagsAddressSlotsByTheirNumberAlone)
{
    const struct
    {
        const char* tag;
        int slot;
    } cases[] = {{"PR1", 0}, {"PR12", 11}, {"RP12", 11}, {"PPRR3", 2}, {"PR0", -1},
                 {"PR", -1}, {"Foo", -1},  {"PRX3", -1}, {"PR-4", -5}};
    for (const auto& c : cases)
        EXPECT_EQ(engine_state::slotOfTag(c.tag), c.slot) << c.tag;

    // Through a restore: "RP2" reaches slot 1 (FREEZE MIX); "PRX2" and "PR0" reach nothing.
    auto data = juce::parseXML("<Preset_Data SHO='1'><PRX2 PA='11000'/><PR0 PA='12000'/>"
                               "<RP2 PA='13000'/><PRX3 PA='14000'/></Preset_Data>");
    const float gain = position("FREEZE GAIN");
    const bool none[numUserLockFlags] = {};
    root.readStateXml(data.get(), false, none);
    EXPECT_FLOAT_EQ(position("FREEZE MIX"), 0.13f);
    EXPECT_EQ(position("FREEZE GAIN"), gain);
}

// Lock mode 1 protects class 5 against preset files, never against the host chunk; mode 2
// protects classes 2, 4, 5 and 6, positions included; mode 3 the user's flags.
TEST_F(EngineState, LockModesKeepProtectedGeneratorsAsTheyAre)
{
    for (const char* name : kPresetBearing)
        setPosition(name, 0.9f);
    setPosition("FREEZE", 1.0f);
    const auto preset = state();
    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);
    const auto reset = [&]
    {
        for (const char* name : kPresetBearing)
            setPosition(name, 0.0f);
    };

    root.lockModeCopy = 1;
    listed("FREEZE MIX").data.SG_VPG[VEXO_VPG_LOCK] = 5;
    reset();
    applyPresetBody(*preset, true);
    EXPECT_EQ(position("FREEZE MIX"), 0.0f);
    EXPECT_FLOAT_EQ(position("DELAY MIX"), 0.9f);
    reset();
    processor.setStateInformation(chunk.getData(), int(chunk.getSize()));
    EXPECT_FLOAT_EQ(position("FREEZE MIX"), 0.9f);

    const struct
    {
        const char* name;
        int lockClass;
        bool kept;
    } mode2[] = {{"FREEZE", 2, true},       {"FREEZE MIX", 4, true},  {"FREEZE GAIN", 5, true},
                 {"INPUT LEVEL", 6, true},  {"REVERB MIX", 0, false}, {"DELAY MIX", 3, false},
                 {"OUTPUT LEVEL", 7, false}};
    root.lockModeCopy = 2;
    for (const auto& c : mode2)
        listed(c.name).data.SG_VPG[VEXO_VPG_LOCK] = c.lockClass;
    reset();
    bool flags[numUserLockFlags];
    loadUserLockFlags(processor.appFolders(), flags);
    root.resetExposedPositions(flags); // as a preset file load starts
    applyPresetBody(*preset, true);
    for (const auto& c : mode2)
        EXPECT_EQ(position(c.name),
                  c.kept ? 0.0f : (juce::String(c.name) == "FREEZE" ? 1.0f : 0.9f))
            << c.name << " class " << c.lockClass;

    // Mode 3: the user's flag of the list index decides; the class plays no part.
    root.lockModeCopy = 3;
    bool user[numUserLockFlags] = {};
    user[listedIndex("DELAY MIX")] = true;
    writeUserLockFile(processor.appFolders(), user);
    reset();
    applyPresetBody(*preset, true);
    EXPECT_EQ(position("DELAY MIX"), 0.0f);
    EXPECT_FLOAT_EQ(position("FREEZE GAIN"), 0.9f);
    bool all[numUserLockFlags];
    std::fill(std::begin(all), std::end(all), true);
    writeUserLockFile(processor.appFolders(), all);
}

// Every lock class in every lock mode that goes by class, against a preset load: mode 0 keeps
// classes 0, 3, 4 and 6, mode 1 keeps 1, 3, 5 and 6, mode 2 keeps 2, 4, 5 and 6; a class outside
// 0..6 is never kept, and neither is any class without a lock mode (-1) or in an unknown one.
TEST_F(EngineState, EveryLockClassInEveryClassMode)
{
    const char* const name = "DELAY MIX";
    setPosition(name, 0.9f);
    const auto preset = state();
    const struct
    {
        int mode;
        const char* kept; // classes -1 to 7
    } modes[] = {{-1, "---------"}, {0, "-X--XX-X-"}, {1, "--X-X-XX-"},
                 {2, "---X-XXX-"},  {4, "---------"}};
    for (const auto& m : modes)
    {
        root.lockModeCopy = m.mode;
        for (int lockClass = -1; lockClass <= 7; ++lockClass)
        {
            listed(name).data.SG_VPG[VEXO_VPG_LOCK] = lockClass;
            setPosition(name, 0.0f);
            applyPresetBody(*preset, true);
            const bool kept = m.kept[lockClass + 1] == 'X';
            EXPECT_FLOAT_EQ(position(name), kept ? 0.0f : 0.9f)
                << "mode " << m.mode << " class " << lockClass;
        }
    }
}

// The shape the user left playing plays again: where the Morph knob stands in the library goes
// with the library into the host chunk and into a preset body. An element written before it
// was kept (none there) leaves the knob where it stands.
TEST_F(EngineState, TheShapeLeftPlayingPlaysAgain)
{
    const char* const lfo = "In:FREQ SHIFT FREQUENCY"; // its one shape is 0.5 half-way
    constexpr float flatLevel = 0.9f;
    ShapeGenerator& mine = live(lfo);
    const auto setKnob = [&](float v)
    {
        mine.data.SGC_GUI_CURRENT_IN[SGC_MORPH] = mine.data.SGC_GUI_CURRENT_OUT[SGC_MORPH] =
            mine.data.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = v;
    };
    const auto playing = [](VexoAudioProcessor& p, ShapeGenerator& g)
    {
        bool changed = false;
        return g.getCurrentShape(changed, false).valueAt(0.5f, p.curveTable);
    };
    ASSERT_FLOAT_EQ(playing(processor, mine), 0.5f);
    // "+" adds a flat shape, and the knob goes to it: the last of two.
    auto flat = std::make_unique<Shape>();
    flat->segments.clear();
    flat->appendSegment({0.0f, flatLevel, 0.5f, 0.5f, 1.0f, flatLevel});
    mine.library.push_back(std::move(flat));
    mine.rebuildMorphTables();
    setKnob(1.0f);
    ASSERT_FLOAT_EQ(playing(processor, mine), flatLevel);
    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);
    const auto body = state();

    // A project reload.
    VexoAudioProcessor reloaded;
    reloaded.setStateInformation(chunk.getData(), int(chunk.getSize()));
    const ShapeGeneratorData& d = listed(lfo).data;
    ShapeGenerator* there =
        reloaded.root->findGeneratorOrUnitParameter(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG);
    ASSERT_NE(there, nullptr);
    EXPECT_FLOAT_EQ(playing(reloaded, *there), flatLevel);

    // A preset load, after the knob went back to the first shape.
    setKnob(0.0f);
    ASSERT_FLOAT_EQ(playing(processor, mine), 0.5f);
    applyPresetBody(*body, true);
    EXPECT_FLOAT_EQ(playing(processor, mine), flatLevel);

    // The same body as it was written before: the knob stays where it is, on either shape.
    for (auto* pr : body->getFirstChildElement()->getChildIterator())
        pr->removeAttribute("PQ" + juce::String(int(SGC_MORPH)));
    for (const float knob : {0.0f, 1.0f})
    {
        setKnob(knob);
        applyPresetBody(*body, true);
        EXPECT_FLOAT_EQ(playing(processor, mine), knob == 0.0f ? 0.5f : flatLevel) << knob;
    }
}

TEST_F(EngineState, RestoredEditorStateNeedsAHeightAndANameOfThreeCharacters)
{
    const bool none[numUserLockFlags] = {};
    auto two = juce::parseXML("<Preset_Data SHO='1' GUIH='600' LP='AB'/>");
    root.readStateXml(two.get(), false, none);
    EXPECT_EQ(root.restoredState, 0);
    auto noHeight = juce::parseXML("<Preset_Data SHO='1' LP='Choir'/>");
    root.readStateXml(noHeight.get(), false, none);
    EXPECT_EQ(root.restoredState, 0);
    auto three = juce::parseXML("<Preset_Data SHO='1' GUIH='600' LP='ABC'/>");
    root.readStateXml(three.get(), false, none);
    EXPECT_EQ(root.restoredState, 1);
    EXPECT_EQ(root.restoredEditorHeight, 600);
    EXPECT_EQ(root.restoredPresetName, "ABC");
}

// A library larger than the room made for it: the first capture says so and takes nothing; the
// next one, with the room grown on the message thread, allocates nothing and copies it all.
TEST_F(EngineState, CaptureGrowsItsRoomAndThenAllocatesNothing)
{
    ShapeGenerator& g = live("REVERB MIX");
    g.clearLibrary();
    for (int s = 0; s < 40; ++s)
    {
        auto shape = std::make_unique<Shape>();
        shape->segments.clear();
        for (int k = 0; k < 60; ++k)
            shape->appendSegment({k / 60.0f, 0.01f * float(s), 0.5f, 0.5f, (k + 1) / 60.0f, 0.5f});
        g.library.push_back(std::move(shape));
    }
    g.library.push_back(nullptr); // a slot without a shape is counted, not written

    StateSnapshot snapshot;
    EXPECT_FALSE(snapshot.capture(root, 0, false));
    snapshot.grow();
    {
        // Counted on this thread: other threads of the process may allocate meanwhile.
        testsupport::AllocCounter allocations;
        ASSERT_TRUE(snapshot.capture(root, 0, false));
        EXPECT_EQ(allocations.count(), 0u);
        EXPECT_EQ(allocations.frees(), 0u);
    }
    // A shape that outgrows its room: refused again, without allocating.
    for (int k = 0; k < 300; ++k)
        g.library.front()->appendSegment({0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f});
    {
        testsupport::AllocCounter allocations;
        EXPECT_FALSE(snapshot.capture(root, 0, false));
        EXPECT_EQ(allocations.count(), 0u);
    }
    snapshot.grow();
    ASSERT_TRUE(snapshot.capture(root, 0, false));

    juce::XmlElement written("PRESET");
    snapshot.writeTo(written);
    EXPECT_TRUE(sameState(written, *state()));
    const juce::XmlElement* pr = written.getFirstChildElement()->getChildByName("PR4");
    ASSERT_NE(pr, nullptr);
    const juce::XmlElement* shapes = pr->getChildByName("all_shapes");
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->getIntAttribute("HS"), 41);
    EXPECT_EQ(shapes->getNumChildElements(), 40);
}

// The engine side of a load swaps what the message thread made for what it replaces, and keeps
// that for the message thread to free.
TEST_F(EngineState, StagedLoadAllocatesAndFreesNothingAndKeepsWhatItReplaced)
{
    setPosition("DELAY MIX", 0.7f);
    const auto preset = state();
    setPosition("DELAY MIX", 0.1f);
    const Shape* before = live("DELAY MIX").library.front().get();

    auto staged = StagedState::stage(preset->getFirstChildElement());
    ASSERT_NE(staged, nullptr);
    const bool none[numUserLockFlags] = {};
    {
        testsupport::AllocCounter allocations;
        const long liveBefore = testsupport::liveAllocationCount();
        staged->apply(root, true, none);
        EXPECT_EQ(allocations.count(), 0u);
        EXPECT_EQ(testsupport::liveAllocationCount(), liveBefore);
    }
    EXPECT_FLOAT_EQ(position("DELAY MIX"), 0.7f);
    EXPECT_NE(live("DELAY MIX").library.front().get(), before); // a new library, its own
    const long held = testsupport::liveAllocationCount();
    staged.reset();
    EXPECT_LT(testsupport::liveAllocationCount(), held); // the replaced libraries go with it
}

} // namespace
