// Commands that leave the exchange for the message thread (files, host parameters, texts,
// rebuilds): the commands after them wait, in order, and their replies are those of the work.

#include "tests/plugin/editorcommands/CommandFixture.h"

#include "engine/units/FxUnit.h"
#include "plugin/appdata/Preferences.h"
#include "plugin/engine/ControlGenerators.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/state/EngineState.h"
#include "tests/support/AllocCounter.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

using namespace commandtest;

namespace
{
using Ids = std::vector<int32_t>;

class Handed : public CommandFixture
{
protected:
    // The exchange alone, as a block runs it, without the message thread's part.
    void exchangeOnly()
    {
        MessageScope scope(processor.commandExchange().gate());
        processor.commandExchange().exchangeCommands(false);
    }

    juce::File presets() const { return processor.appFolders().presetsFolder(); }
};
} // namespace

TEST_F(Handed, CommandsBehindAHandedOffOneWaitAndFollowInOrder)
{
    ShapeGenerator& g = generatorWithLibrary(1);
    const GeneratorAddress a = addressOf(g);
    processor.root->setWaveformEnabled(false);
    send(CommandId::setPencilMode, a, 1);
    send(CommandId::writePreference, a, prefWaveform, 1);
    send(CommandId::setPencilMode, a, 2);
    send(CommandId::setPresetName, a, 0, 0, 0.0f, nullptr, "Sung");
    send(CommandId::setGridSnap, a, 5);
    exchangeOnly();
    EXPECT_EQ(g.data.SG_PENCIL_MODE, 1);
    EXPECT_TRUE(processor.editorCommandHandler().isWaiting());
    EXPECT_EQ(processor.editorCommandHandler().waitingCount(), 3u);

    // What the editor sends meanwhile waits too.
    send(CommandId::setPencilMode, a, 7);
    exchangeOnly();
    EXPECT_EQ(g.data.SG_PENCIL_MODE, 1);
    EXPECT_EQ(processor.editorCommandHandler().waitingCount(), 4u);
    EXPECT_FALSE(processor.root->waveformEnabled);

    EXPECT_EQ(processor.serviceEditorCommands(), 2);
    processor.finishEngineWork();
    EXPECT_FALSE(processor.editorCommandHandler().isWaiting());
    EXPECT_EQ(processor.editorCommandHandler().waitingCount(), 0u);
    EXPECT_EQ(g.data.SG_PENCIL_MODE, 7);
    EXPECT_EQ(g.data.SG_GRID_SNAP, 5);
    EXPECT_EQ(processor.root->presetName, "Sung");
    EXPECT_TRUE(processor.root->waveformEnabled);
    const auto replies = drain();
    ASSERT_EQ(idsOf(replies), Ids{ReplyId::preferenceWritten});
    EXPECT_EQ(replies[0].int0, prefWaveform);
    EXPECT_EQ(replies[0].int1, 1);
}

TEST_F(Handed, APreferenceWriteReachesTheFileTheFlagsAndTheEngine)
{
    struct Case
    {
        int index;
        bool on;
    };
    for (const Case c : {Case{prefWaveform, true}, Case{prefWaveform, false}, Case{4, true}})
    {
        send(CommandId::writePreference, GeneratorAddress::zero(), c.index, c.on ? 1 : 0);
        exchange();
        EXPECT_EQ(processor.readPreference(c.index), c.on) << c.index;
        if (c.index == prefWaveform)
        {
            EXPECT_EQ(processor.root->waveformEnabled, c.on);
        }
        const auto replies = drain();
        ASSERT_EQ(idsOf(replies), Ids{ReplyId::preferenceWritten});
        EXPECT_EQ(replies[0].int0, c.index);
        EXPECT_EQ(replies[0].int1, c.on ? 1 : 0);
    }
    EXPECT_TRUE(processor.useMidiThru.load());
}

TEST_F(Handed, OnlyAWrittenPresetIsAnnounced)
{
    const juce::File file = presets().getChildFile("Handed Save.txt");
    file.deleteFile();
    send(CommandId::savePreset, GeneratorAddress::zero(), 1, 0, 0.0f, nullptr,
         file.getFullPathName().toRawUTF8());
    exchange();
    EXPECT_TRUE(file.existsAsFile());
    const auto saved = drain();
    ASSERT_EQ(idsOf(saved), Ids{ReplyId::presetSaved});
    EXPECT_EQ(saved[0].text, "Handed Save");

    // A folder, a relative path and no path write nothing and announce nothing.
    const juce::String folder = presets().getFullPathName();
    for (const char* path : {folder.toRawUTF8(), "relative.txt", ""})
        send(CommandId::savePreset, GeneratorAddress::zero(), 1, 0, 0.0f, nullptr, path);
    exchange();
    EXPECT_EQ(replyIds(), Ids{});
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("relative.txt").exists());

    // The saved file loads back: its values reach the host.
    send(CommandId::loadPreset, GeneratorAddress::zero(), 0, 0, 0.0f, nullptr,
         file.getFullPathName().toRawUTF8());
    exchange();
    EXPECT_EQ(replyIds(), Ids{ReplyId::hostValuesPushed});
    file.deleteFile();

    // A file that is not there answers with the loader's failure.
    send(CommandId::loadPreset, GeneratorAddress::zero(), 0, 0, 0.0f, nullptr,
         file.getFullPathName().toRawUTF8());
    exchange();
    const Ids failed = replyIds();
    ASSERT_FALSE(failed.empty());
    EXPECT_GE(failed.front(), ReplyId::presetWrongHeader);
    EXPECT_LE(failed.front(), ReplyId::presetTooShort);
}

TEST_F(Handed, AControlGeneratorAttachesBesideItsOwnerAndDetachesAgain)
{
    ShapeGenerator& owner = *(*processor.root->structureGenerators)[0];
    std::strcpy(owner.data.SG_NAME, "Voice");
    const GeneratorAddress a = addressOf(owner);
    const size_t before = processor.root->structureGenerators->size();

    struct Case
    {
        int control;
        float defaultPosition;
    };
    const Case cases[] = {{SGC_RATE, 0.81f}, {SGC_D, 0.1f},     {SGC_S, 0.5f},
                          {SGC_R, 0.2f},     {SGC_MIXER, 0.5f}, {SGC_IN, 0.0f}};
    for (const Case& c : cases)
    {
        send(CommandId::setControlGenerator, a, c.control, 1);
        exchange();
        ShapeGenerator* o = processor.root->findShapeGenerator(a.rk, a.lv, a.fx, a.sg);
        ASSERT_NE(o, nullptr);
        const int number = o->data.SGC_P[c.control];
        ASSERT_GE(number, 0) << "control " << c.control;
        ShapeGenerator* sub = processor.root->findShapeGenerator(a.rk, a.lv, a.fx, number);
        ASSERT_NE(sub, nullptr);
        EXPECT_FLOAT_EQ(sub->data.SG_GUI_POS_DEFAULT, c.defaultPosition) << c.control;
        EXPECT_EQ(sub->data.SG_MODE, 0);
        EXPECT_EQ(sub->data.SG_UNIT, control_generators::unitFor(*o, c.control));
        EXPECT_EQ(juce::String(sub->data.SG_NAME), control_generators::nameFor(*o, c.control));
        if (c.control == SGC_RATE)
        {
            EXPECT_EQ(juce::String(sub->data.SG_NAME), "LFO Rate:Voice");
        }
        const Ids replies = replyIds();
        EXPECT_NE(std::find(replies.begin(), replies.end(), ReplyId::instanceName),
                  replies.end()); // the rebuild's
    }
    EXPECT_EQ(processor.root->structureGenerators->size(), before + std::size(cases));

    for (const Case& c : cases)
        send(CommandId::setControlGenerator, a, c.control, 0);
    exchange();
    ShapeGenerator* o = processor.root->findShapeGenerator(a.rk, a.lv, a.fx, a.sg);
    ASSERT_NE(o, nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(o->data.SGC_P[c.control], -1);
    EXPECT_EQ(processor.root->structureGenerators->size(), before);

    // Out of range: nothing changes (the tree is still rebuilt for a detach).
    send(CommandId::setControlGenerator, a, SGC_COUNT, 1);
    send(CommandId::setControlGenerator, a, -1, 0);
    exchange();
    EXPECT_EQ(processor.root->structureGenerators->size(), before);
}

// Attaching and detaching rebuild the tree on the message thread: the audio thread's part (a
// copy of the settings, then the swap at a block's start) allocates and frees nothing, what the
// audio thread changes meanwhile is kept, and the commands sent behind it are carried out after
// it, in order.
TEST_F(Handed, AControlGeneratorsRebuildLeavesTheAudioThreadAlone)
{
    processor.prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    ExchangeGate& gate = processor.commandExchange().gate();
    const GeneratorAddress a = addressOf(*(*processor.root->structureGenerators)[0]);

    struct Counts
    {
        int works = 0;
        size_t allocations = 0;
        size_t frees = 0;
    };
    ASSERT_FALSE(processor.root->children->empty());
    ShapeGenerator* parameter = processor.root->children->front()->unit->getParamGenerator(0);
    ASSERT_NE(parameter, nullptr);
    float moved = 0.0f;

    // One command through the exchange and the message thread, with a stand-in audio thread
    // applying the works as a block's start does and moving a position before each of its
    // blocks until the swap has come, as the host's automation would: the block that applies the
    // swap has moved the position after the copy was taken.
    auto handOff = [&](int control, int attach)
    {
        processor.processBlock(buffer, midi); // audio runs
        drain();
        send(CommandId::setControlGenerator, a, control, attach);
        send(CommandId::setPencilMode, a, 4 + attach);
        {
            MessageScope scope(gate);
            processor.commandExchange().exchangeCommands(false);
        }
        EXPECT_TRUE(processor.editorCommandHandler().isWaiting());
        std::atomic<bool> stop{false};
        std::atomic<int> applied{0};
        std::atomic<bool> swapped{false};
        Counts counts;
        std::thread audio(
            [&]
            {
                while (!stop.load())
                {
                    AudioScope scope(gate);
                    if (scope.entered())
                    {
                        if (!swapped.load())
                        {
                            moved = std::fmod(moved + 0.001f, 1.0f);
                            processor.root->findShapeGenerator(a.rk, a.lv, a.fx, a.sg)
                                ->data.SG_GUI_POS_CURRENT_IN = moved;
                            parameter->data.SG_GUI_POS_CURRENT_IN = moved;
                        }
                        testsupport::AllocCounter counter;
                        const int n = gate.applyPostedWork();
                        counts.allocations += counter.count();
                        counts.frees += counter.frees();
                        applied += n;
                        if (!processor.editorCommandHandler().isWaiting())
                            swapped = true;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
        EXPECT_EQ(processor.serviceEditorCommands(), 1);
        for (int i = 0; i < 500 && !swapped.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop = true;
        audio.join();
        counts.works = applied.load();
        ShapeGenerator* o = processor.root->findShapeGenerator(a.rk, a.lv, a.fx, a.sg);
        EXPECT_NE(o->data.SG_PENCIL_MODE, 4 + attach); // still waiting behind it
        exchange();
        return counts;
    };

    for (const int control : {SGC_RATE, SGC_MORPH})
        for (const int attach : {1, 0})
        {
            const Counts counts = handOff(control, attach);
            // The swap, and the copy unless the message thread took it between two blocks.
            EXPECT_GE(counts.works, 1) << control;
            EXPECT_LE(counts.works, 2) << control;
            EXPECT_EQ(counts.allocations, 0u) << control << " attach " << attach;
            EXPECT_EQ(counts.frees, 0u) << control << " attach " << attach;
            ShapeGenerator* o = processor.root->findShapeGenerator(a.rk, a.lv, a.fx, a.sg);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->data.SGC_P[control] >= 0, attach == 1) << control;
            EXPECT_EQ(o->data.SG_PENCIL_MODE, 4 + attach) << control;
            EXPECT_FALSE(o->libraryLent);
            EXPECT_EQ(o->data.SG_GUI_POS_CURRENT_IN, moved) << control;
            EXPECT_EQ(parameter->data.SG_GUI_POS_CURRENT_IN, moved) << control;
            const Ids replies = replyIds();
            EXPECT_NE(std::find(replies.begin(), replies.end(), ReplyId::instanceName),
                      replies.end());
        }
    processor.releaseResources();
}

// A tree replaced between the copy and the swap (a definition loaded meanwhile) is not the one
// the rebuild was made from: the swap leaves it as it is.
TEST_F(Handed, AControlGeneratorsRebuildLeavesATreeReplacedMeanwhile)
{
    ExchangeGate& gate = processor.commandExchange().gate();
    const GeneratorAddress a = addressOf(*(*processor.root->structureGenerators)[0]);
    control_generators::Rebuild rebuild(*processor.root, a, SGC_RATE, true);
    {
        MessageScope scope(gate);
        rebuild.copyLive();
    }
    rebuild.build();
    ASSERT_TRUE(rebuild.built());
    {
        MessageScope scope(gate);
        processor.root->reloadContentDefinition(processor.root->sharedEngines, false);
    }
    const std::vector<ShapeGenerator*>* loaded = processor.root->structureGenerators;
    const size_t count = loaded->size();
    {
        MessageScope scope(gate);
        rebuild.install(false);
    }
    EXPECT_EQ(processor.root->structureGenerators, loaded);
    EXPECT_EQ(loaded->size(), count);
    const ShapeGenerator* o = processor.root->findShapeGenerator(a.rk, a.lv, a.fx, a.sg);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->data.SGC_P[SGC_RATE], -1);
}

// The audio thread polls the host parameters while the message thread rebuilds: their targets
// move to the new display list with the swap, not before, so host automation never drives a
// generator of the other list.
TEST_F(Handed, AControlGeneratorsRebuildRetargetsTheHostParametersWithTheSwap)
{
    ExchangeGate& gate = processor.commandExchange().gate();
    EngineNode& root = *processor.root;
    ASSERT_NE(root.hostParameters, nullptr);
    const auto targets = [&]
    {
        std::vector<int32_t> t;
        for (const ParamMapEntry* e : *root.hostParameters)
            t.push_back(e != nullptr ? e->targetIndex : -1);
        return t;
    };
    // Each exposed parameter drives a listed generator of its own host slot.
    const auto consistent = [&]
    {
        for (const ParamMapEntry* e : *root.hostParameters)
            if (e != nullptr && e->targetIndex >= 0)
            {
                const ShapeGenerator* g = root.listedGeneratorAt(e->targetIndex);
                if (g == nullptr || g->data.SG_VPG[VEXO_VPG_VST] != e->sourceSlot)
                    return false;
            }
        return true;
    };
    ASSERT_TRUE(consistent());
    const std::vector<int32_t> before = targets();
    // The first exposed generator takes a Rate modulator, which moves it to the shape panels.
    const auto exposed = std::find_if(root.listedGenerators->begin(), root.listedGenerators->end(),
                                      [](const ShapeGenerator* g)
                                      { return g->data.SG_VPG[VEXO_VPG_VST] != -1; });
    ASSERT_NE(exposed, root.listedGenerators->end());
    control_generators::Rebuild rebuild(root, addressOf(**exposed), SGC_RATE, true);
    {
        MessageScope scope(gate);
        rebuild.copyLive();
    }
    rebuild.build();
    ASSERT_TRUE(rebuild.built());
    EXPECT_EQ(targets(), before) << "the live entries wait for the swap";
    {
        MessageScope scope(gate);
        rebuild.install(false);
    }
    EXPECT_TRUE(consistent());
    EXPECT_NE(targets(), before) << "the attach reordered the display list";
}

// A restored project keeps its preset name and editor height through the next save, also when
// no editor opened in between; the user's own size, then a preset the user loads, replace them.
TEST_F(Handed, ARestoredProjectSavesItsPresetNameAndEditorHeightAgain)
{
    const auto saved = [this](const char* name)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation(chunk);
        auto xml = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), int(chunk.getSize()));
        const juce::XmlElement* data = xml != nullptr ? xml->getChildByName("Preset_Data") : nullptr;
        return data != nullptr ? data->getStringAttribute(name) : juce::String("?");
    };
    {
        auto project =
            juce::parseXML("<PRESET><Preset_Data SHO='1' GUIH='700' LP='Live/Choir'/></PRESET>");
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary(*project, chunk);
        processor.setStateInformation(chunk.getData(), int(chunk.getSize()));
    }
    EXPECT_EQ(saved("LP"), "Live/Choir");
    EXPECT_EQ(saved("GUIH"), "700");

    send(CommandId::setEditorHeight, GeneratorAddress::zero(), 640);
    exchange();
    EXPECT_EQ(saved("GUIH"), "640");
    EXPECT_EQ(root().restoredEditorHeight, 640) << "a new editor opens at the user's size";
    EXPECT_EQ(saved("LP"), "Live/Choir");

    send(CommandId::setPresetName, GeneratorAddress::zero(), 0, 0, 0.0f, nullptr, "Hall");
    exchange();
    EXPECT_EQ(saved("LP"), "Hall");
    EXPECT_EQ(root().restoredState, 0) << "a new editor shows the preset the user loaded";
    EXPECT_EQ(saved("GUIH"), "640");
}

// The audio thread's part of the handling: taking a batch, skipping, carrying out the commands
// that change settings, and parking one for the message thread with the rest waiting.
TEST_F(Handed, TheExchangesPartAllocatesNothing)
{
    ShapeGenerator& g = generatorWithLibrary(2);
    const GeneratorAddress a = addressOf(g);
    for (int32_t id : {CommandId::setPencilMode, CommandId::setGridX, CommandId::setGridY,
                       CommandId::setGridLink, CommandId::setGridSnap, CommandId::setLockMode,
                       CommandId::setEditorHeight, CommandId::setPresetBarChoice,
                       CommandId::setPresetModified, CommandId::resetValueTexts,
                       CommandId::setPresetName, CommandId::setGridSnap, CommandId::setPencilMode})
        send(id, a, 1);
    send(CommandId::setGridX, a, 2)->live = 0;
    size_t allocations = 0;
    {
        MessageScope scope(processor.commandExchange().gate());
        testsupport::AllocCounter counter;
        processor.commandExchange().exchangeCommands(false);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(processor.editorCommandHandler().waitingCount(), 3u);
    processor.serviceEditorCommands();
    processor.finishEngineWork();
    EXPECT_EQ(processor.editorCommandHandler().waitingCount(), 0u);
}

// A library edit is made on the message thread: the gate holder only parks it, then swaps the
// new library in at the start of a block. Inserting and replacing post nothing without a
// selection, so their swap allocates nothing at all; the others post only their reply records.
TEST_F(Handed, ALibraryEditIsMadeOffTheGateHolder)
{
    processor.prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi); // audio runs: handed work waits for a block

    ShapeGenerator& g = generatorWithLibrary(4);
    const GeneratorAddress a = addressOf(g);
    struct Case
    {
        int32_t id;
        int32_t int0;
        int shape; // mark of the carried shape, -1 for none
        bool swapAllocates;
        std::vector<int> marks; // the library after it
    };
    const Case cases[] = {
        {CommandId::insertShape, 1, 9, false, {0, 1, 9, 2, 3}},
        {CommandId::duplicateShape, 0, -1, true, {0, 0, 1, 9, 2, 3}},
        {CommandId::deleteShape, 2, -1, true, {0, 0, 9, 2, 3}},
        {CommandId::appendShape, 0, 5, true, {0, 0, 9, 2, 3, 5}},
        {CommandId::replaceLibrary, 0, 7, false, {7}},
    };
    for (const Case& c : cases)
        send(c.id, a, c.int0, 0, 0.0f, c.shape >= 0 ? shapePayload(marked(c.shape)) : nullptr);
    for (const Case& c : cases)
    {
        size_t parking = 0;
        size_t swapping = 0;
        {
            MessageScope scope(processor.commandExchange().gate());
            testsupport::AllocCounter counter;
            processor.commandExchange().exchangeCommands(false);
            parking = counter.count();
        }
        EXPECT_TRUE(processor.editorCommandHandler().isWaiting()) << c.id;
        EXPECT_TRUE(g.libraryLent) << "no recorded shape swaps in while it is copied";
        const std::vector<int> before = marks(g);
        EXPECT_EQ(processor.serviceEditorCommands(), 1) << c.id;
        EXPECT_EQ(marks(g), before) << "unchanged until a block takes it, " << c.id;
        {
            MessageScope scope(processor.commandExchange().gate());
            testsupport::AllocCounter counter;
            EXPECT_EQ(processor.commandExchange().gate().applyPostedWork(), 1) << c.id;
            swapping = counter.count();
        }
        EXPECT_EQ(parking, 0u) << c.id;
        if (!c.swapAllocates)
        {
            EXPECT_EQ(swapping, 0u) << c.id;
        }
        EXPECT_EQ(marks(g), c.marks) << c.id;
        EXPECT_FALSE(g.libraryLent) << c.id;
        processor.finishEngineWork(); // the old library is freed here
        drain();
    }
    EXPECT_FALSE(processor.editorCommandHandler().isWaiting());
    processor.releaseResources();
}

// The other library commands copy shapes and build morph tables too: on the message thread as
// well. The gate holder's part swaps and posts: it allocates only the replies it posts (a record,
// at most with a small payload), no shape or table, with a selection open or not.
TEST_F(Handed, EveryShapeCopyIsMadeOffTheGateHolder)
{
    processor.prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);

    const int32_t order[] = {2, 0, 1};
    struct Case
    {
        int32_t id;
        int32_t int0;
        int32_t int1;
        std::function<void*()> object;
        std::vector<int> marks; // the library of 3 after it
    };
    auto shape = [] { return shapePayload(marked(9)); };
    auto none = []() -> void* { return nullptr; };
    const Case cases[] = {
        {CommandId::select, 0, 0, none, {0, 1, 2}},
        {CommandId::selectForBlockEdit, 0, 0, none, {0, 1, 2}},
        {CommandId::reselect, 0, 0, none, {0, 1, 2}},
        {CommandId::copyGenerator, 0, 0, none, {0, 1, 2}},
        {CommandId::setShape, 1, 0, shape, {0, 9, 2}},
        {CommandId::setEditedShape, 2, 0, shape, {0, 1, 9}},
        {CommandId::setShapeResampled, 0, 0, shape, {9, 1, 2}},
        {CommandId::pasteLibrary, 0, 0, [] { return generatorCopy(2); }, {4, 5}},
        {CommandId::replayLibrary, 0, 0, none, {0, 1, 2}},
        {CommandId::keepEditedShape, 1, 0, shape, {9, 1, 0, 2}},
        {CommandId::reorderShapes,
         3,
         0,
         [&] { return (void*)makeIndexArray(order, 3); },
         {2, 0, 1}},
        {CommandId::setMorphMode, 1, 0, none, {0, 1, 2}},
        {CommandId::setShapeSp, 1, 0, none, {0, 1, 2}},
    };
    // One handed-off command through the exchange, the message thread and a block's start.
    struct HandOff
    {
        size_t parking = 0;
        size_t swapping = 0;
        bool unchangedUntilABlock = false;
    };
    auto handOff = [&]
    {
        HandOff h;
        ShapeGenerator& g = *(*processor.root->structureGenerators)[0];
        {
            MessageScope scope(processor.commandExchange().gate());
            testsupport::AllocCounter counter;
            processor.commandExchange().exchangeCommands(false);
            h.parking = counter.count();
        }
        const std::vector<int> before = marks(g);
        EXPECT_EQ(processor.serviceEditorCommands(), 1);
        h.unchangedUntilABlock = marks(g) == before;
        {
            MessageScope scope(processor.commandExchange().gate());
            testsupport::AllocCounter counter;
            EXPECT_EQ(processor.commandExchange().gate().applyPostedWork(), 1);
            h.swapping = counter.count();
        }
        processor.finishEngineWork();
        {
            MessageScope scope(processor.commandExchange().gate());
            processor.commandExchange().exchangeCommands(false); // the replies out
        }
        return h;
    };
    for (const bool selectionOpen : {false, true})
        for (const Case& c : cases)
        {
            processor.processBlock(buffer, midi); // audio keeps running
            drain();
            ShapeGenerator& g = generatorWithLibrary(3);
            const GeneratorAddress a = addressOf(g);
            if (selectionOpen)
            {
                send(CommandId::select, a);
                handOff();
                drain();
            }
            send(c.id, a, c.int0, c.int1, 0.25f, c.object());
            const HandOff counts = handOff();
            EXPECT_EQ(counts.parking, 0u) << c.id;
            EXPECT_TRUE(counts.unchangedUntilABlock) << c.id;
            EXPECT_EQ(marks(g), c.marks) << c.id;
            EXPECT_FALSE(g.libraryLent) << c.id;
            const size_t replies = drain().size();
            EXPECT_LE(counts.swapping, 2 * replies) << c.id << (selectionOpen ? " selected" : "");
            send(CommandId::endSelection, a);
            exchange();
            drain();
        }
    processor.releaseResources();
}

// The editor's side runs on this thread (pushing commands, carrying out the handed-off ones,
// taking replies) while another thread runs blocks, as a host's audio thread does.
TEST_F(Handed, CommandsSentWhileAudioRuns)
{
    const auto bent = [](int k)
    {
        auto s = marked(k);
        s->segments.front().cx = 0.2f;
        s->segments.front().cy = 0.9f;
        return s;
    };
    processor.prepareToPlay(44100.0, 256);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            while (!stop.load())
            {
                buffer.clear();
                processor.processBlock(buffer, midi);
                ++blocks;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });

    ShapeGenerator& owner = *(*processor.root->structureGenerators)[0];
    const GeneratorAddress a = addressOf(owner); // written before the audio thread reads it
    for (int round = 0; round < 6; ++round)
    {
        const std::string name = "Take " + std::to_string(round);
        send(CommandId::select, a);
        send(CommandId::setPencilMode, a, round);
        send(CommandId::setControlGenerator, a, SGC_RATE, round % 2 == 0 ? 1 : 0);
        send(CommandId::setPresetName, a, 0, 0, 0.0f, nullptr, name.c_str());
        send(CommandId::writePreference, a, prefWaveform, round % 2);
        send(CommandId::setGridSnap, a, round);
        send(CommandId::appendShape, a, 0, 0, 0.0f, shapePayload(marked(round)));
        // A bent shape, which the blocks evaluate through the processor's curve table while
        // the message thread resamples another one.
        send(CommandId::setShape, a, 0, 0, 0.0f, shapePayload(bent(round)));
        send(CommandId::setShapeResampled, a, 1, 24, 0.0f, shapePayload(bent(round + 1)));
        send(CommandId::reselect, a);
        send(CommandId::endSelection, a);
        for (int i = 0; i < 200 && processor.serviceEditorCommands() >= 0; ++i)
        {
            drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    processor.finishEngineWork();
    stop = true;
    audio.join();
    processor.releaseResources();
    // Whatever still waits is carried out here now that audio has stopped.
    exchange();
    while (processor.serviceEditorCommands() > 0)
        exchange();
    drain();

    EXPECT_GT(blocks.load(), 10);
    EXPECT_EQ(processor.untouchedBlocks.load(), 0);
    EXPECT_EQ(processor.editorCommandHandler().waitingCount(), 0u);
    EXPECT_EQ(processor.root->presetName, "Take 5");
    ShapeGenerator* o = processor.root->findShapeGenerator(a.rk, a.lv, a.fx, a.sg);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->data.SG_GRID_SNAP, 5);
    EXPECT_EQ(o->data.SG_PENCIL_MODE, 5);
    EXPECT_EQ(o->data.SGC_P[SGC_RATE], -1); // the last round detached it
    ASSERT_GE(o->library.size(), 2u);
    EXPECT_EQ(o->library[1]->segments.size(), 24u) << "the resampled shape landed";
}

// A state load posted while a library edit is parked lands first: the edit is made from the
// library it loaded, never from the one it replaced (which would undo the load).
TEST_F(Handed, ALibraryEditWaitsForAStateLoadPostedBeforeIt)
{
    processor.prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi); // audio runs: works wait for a block

    int which = -1;
    const auto& list = *processor.root->structureGenerators;
    for (size_t i = 0; i < list.size() && which < 0; ++i)
        if (list[i]->data.SG_IS_CONNECTED_TO_MASTER && list[i]->data.SG_VPG[VEXO_VPG_PRESET] >= 0)
            which = int(i);
    ASSERT_GE(which, 0);

    // The state to load holds the library 5, 6.
    ShapeGenerator& g = generatorWithLibrary(2, which);
    g.data.SG_GUI_SHOWS_AS = 5; // a curve of its own, not a follower's straight line
    g.library[0] = marked(5);
    g.library[1] = marked(6);
    juce::XmlElement state("PRESET");
    processor.root->writeStateXml(state, 0, false);
    generatorWithLibrary(3, which); // 0, 1, 2 now

    send(CommandId::setShape, addressOf(g), 1, 0, 0.0f, shapePayload(marked(9)));
    exchangeOnly();
    ASSERT_TRUE(processor.editorCommandHandler().isWaiting());
    const bool locks[numUserLockFlags] = {};
    processor.handToEngine(std::make_unique<StateLoad>(
        *processor.root, StagedState::stage(state.getFirstChildElement()), false, locks));

    EXPECT_EQ(processor.serviceEditorCommands(), 0) << "waits for the load";
    EXPECT_EQ(marks(g), (std::vector<int>{0, 1, 2}));
    {
        MessageScope scope(processor.commandExchange().gate());
        EXPECT_EQ(processor.commandExchange().gate().applyPostedWork(), 1);
    }
    EXPECT_EQ(marks(g), (std::vector<int>{5, 6}));
    EXPECT_EQ(processor.serviceEditorCommands(), 1);
    {
        MessageScope scope(processor.commandExchange().gate());
        EXPECT_EQ(processor.commandExchange().gate().applyPostedWork(), 1);
    }
    EXPECT_EQ(marks(g), (std::vector<int>{5, 9}));
    EXPECT_FALSE(processor.editorCommandHandler().isWaiting());
    processor.finishEngineWork();
    drain();
    processor.releaseResources();
}

// A drag sends a shape edit per mouse step. Consecutive edits of one generator are prepared
// together, each from the library the one before it made, and come in at the same block's
// start: a burst of 100 is in within a few blocks, every edit kept, every reply in order, and
// what the editor sends behind it follows it.
TEST_F(Handed, ABurstOfShapeEditsIsTakenInWithinAFewBlocks)
{
    processor.prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);

    ShapeGenerator& g = generatorWithLibrary(3);
    const GeneratorAddress a = addressOf(g);
    constexpr int burst = 100;
    // Step k puts mark k % 16 at shape k % 3, as setShape and the shape editor's setEditedShape.
    for (int k = 0; k < burst; ++k)
        send(k % 2 == 0 ? CommandId::setShape : CommandId::setEditedShape, a, k % 3, 0, 0.0f,
             shapePayload(marked(k % 16)));
    send(CommandId::setGridSnap, a, 3);

    int blocks = 0;
    auto& handler = processor.editorCommandHandler();
    std::vector<int> shown; // marks of the 504 replies, in order
    while ((handler.isWaiting() || handler.waitingCount() > 0 || blocks == 0) && blocks < 1000)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
        ++blocks;
        processor.serviceEditorCommands();
        for (const Reply& r : drain())
            if (r.id == ReplyId::libraryShape)
                shown.push_back(r.mark);
    }
    processor.finishEngineWork();
    EXPECT_LE(blocks, 8);
    EXPECT_EQ(g.data.SG_GRID_SNAP, 3);
    // The last step at each shape: 99 (mark 3) at 0, 97 (mark 1) at 1, 98 (mark 2) at 2.
    EXPECT_EQ(marks(g), (std::vector<int>{99 % 16, 97 % 16, 98 % 16}));
    processor.processBlock(buffer, midi);
    for (const Reply& r : drain())
        if (r.id == ReplyId::libraryShape)
            shown.push_back(r.mark);
    ASSERT_EQ(shown.size(), size_t(burst));
    for (int k = 0; k < burst; ++k)
        EXPECT_EQ(shown[size_t(k)], k % 16) << k;
    processor.releaseResources();
}

// An editor that opens on an open selection is sent a copy of the selected generator: made on
// the message thread too. The opening's part at a block's start only parks the replay; the
// replay's part allocates no more than the view settings that an opening with no selection
// posts and the few reply records of the selection.
TEST_F(Handed, AnOpeningEditorsSelectionCopyIsMadeOffTheGateHolder)
{
    processor.prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    auto atABlocksStart = [&]
    {
        MessageScope scope(processor.commandExchange().gate());
        testsupport::AllocCounter counter;
        EXPECT_EQ(processor.commandExchange().gate().applyPostedWork(), 1);
        processor.commandExchange().exchangeCommands(false);
        return counter.count();
    };

    processor.processBlock(buffer, midi);
    drain();
    processor.announceEditor(); // audio runs: waits for a block
    const size_t unselected = atABlocksStart();
    const size_t unselectedReplies = drain().size();
    processor.finishEngineWork();

    ShapeGenerator& g = generatorWithLibrary(3);
    send(CommandId::selectForBlockEdit, addressOf(g));
    exchange();
    ASSERT_TRUE(processor.selectionPending);
    processor.processBlock(buffer, midi);
    drain();

    processor.announceEditor();
    EXPECT_EQ(atABlocksStart(), 0u);
    for (const Reply& r : drain())
        EXPECT_NE(r.id, ReplyId::generatorState);
    EXPECT_EQ(processor.serviceEditorCommands(), 1);
    const size_t replaying = atABlocksStart();
    const auto replies = drain();
    const Ids ids = idsOf(replies);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), ReplyId::generatorState);
    EXPECT_EQ(replies.front().shapes, 3);
    for (int32_t id : {ReplyId::blockEditMode, ReplyId::viewSettings})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    ASSERT_GE(replies.size(), unselectedReplies);
    EXPECT_LE(replaying, unselected + 2 * (replies.size() - unselectedReplies));
    processor.finishEngineWork();
    processor.releaseResources();
}
