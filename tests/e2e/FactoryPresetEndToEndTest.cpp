// The factory presets as a first start meets them: installed into a new Presets folder, INIT
// loaded, and each one loading without an error and running the demo voice through the chain
// without a NaN, holding it when the freeze is thrown. JUCE is initialised by the environment of
// PluginHostTest.cpp.

#include "tests/e2e/InProcessChain.h"

#include "engine/shapes/ShapeGenerator.h"
#include "plugin/presets/PresetFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

juce::Array<juce::File> presetFiles(const juce::File& folder)
{
    auto files = folder.findChildFiles(juce::File::findFiles, false, "*.txt");
    files.sort();
    return files;
}

float freezeMix(const VexoAudioProcessor& p)
{
    for (ShapeGenerator* g : *p.root->structureGenerators)
        if (juce::String(g->data.SG_NAME) == "FREEZE MIX")
            return g->data.SG_GUI_POS_CURRENT_IN;
    ADD_FAILURE() << "no FREEZE MIX";
    return -1.0f;
}

// The failure replies queued on the root since the last call (the editor would show them).
std::vector<int32_t> failureReplies(VexoAudioProcessor& p)
{
    CommandBatch batch;
    p.root->moveCommandsTo(batch);
    std::vector<int32_t> ids;
    for (PostedCommand* c : batch)
    {
        if (c->id >= ReplyId::presetWrongHeader && c->id <= ReplyId::presetTooShort)
            ids.push_back(c->id);
        deletePostedCommand(c);
    }
    return ids;
}

TEST(FactoryPresets, FirstStartInstallsThemAndLoadsInitAndALaterStartInstallsNothing)
{
    hostkit::AppDataRoot root({}, true);
    const juce::File presets = root.folder().getChildFile("QELM/QELM Corvane/Presets");
    ASSERT_FALSE(presets.exists());
    {
        VexoAudioProcessor first;
        const auto files = presetFiles(presets);
        ASSERT_EQ(files.size(), 137);
        int freezeGroup = 0, mixGroup = 0;
        for (const auto& f : files)
        {
            const juce::String name = f.getFileNameWithoutExtension();
            freezeGroup += name.startsWith("F- ") ? 1 : 0;
            mixGroup += name.startsWith("M- ") ? 1 : 0;
            EXPECT_EQ(preset_files::nameOfLine(f.loadFileAsString()), name);
        }
        EXPECT_EQ(freezeGroup, 74);
        EXPECT_EQ(mixGroup, 62);
        EXPECT_TRUE(presets.getChildFile("INIT.txt").existsAsFile());
        EXPECT_FLOAT_EQ(freezeMix(first), 0.4f);
        EXPECT_TRUE(failureReplies(first).empty());
    }

    // INIT is what a start loads: here it holds "F- Pure Dry" (FREEZE MIX 1). A deleted factory
    // preset does not come back.
    ASSERT_TRUE(
        presets.getChildFile("F- Pure Dry.txt").copyFileTo(presets.getChildFile("INIT.txt")));
    ASSERT_TRUE(presets.getChildFile("M- Bare Dry.txt").deleteFile());
    {
        VexoAudioProcessor second;
        EXPECT_FLOAT_EQ(freezeMix(second), 1.0f);
        EXPECT_EQ(presetFiles(presets).size(), 136);
        EXPECT_EQ(second.root->restoredState, 0) << "a start-up preset is no restored host state";
    }
}

// FREEZE goes on at 0.3 s while the voice still sings and stays on after it ends at 0.6 s: a
// preset that lets any of the frozen sound through (FREEZE MIX above 0; its wet gain is then at
// least 2 x FREEZE MIX) still sounds after the voice.
TEST(FactoryPresets, EachLoadsAndRunsTheDemoVoiceWithoutANaN)
{
    hostkit::AppDataRoot root({}, true);
    VexoAudioProcessor processor;
    const auto files = presetFiles(root.folder().getChildFile("QELM/QELM Corvane/Presets"));
    ASSERT_EQ(files.size(), 137);
    const double rate = 44100.0;
    auto voice = hostkit::makeDemoVoice(rate, 0.6, 2);
    const double sung = hostkit::measure(voice).rms;
    voice.setSize(2, int(1.0 * rate), true, true);
    hostkit::RenderSettings settings;
    settings.automation = {{"FREEZE", 1.0f, 0.3}};
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.getFileName());
        EXPECT_EQ(processor.loadPresetFile(f), preset_files::loaded);
        EXPECT_TRUE(failureReplies(processor).empty());
        juce::AudioBuffer<float> out;
        juce::String error;
        ASSERT_TRUE(hostkit::render(processor, voice, out, settings, error)) << error;
        const auto stats = hostkit::measure(out);
        EXPECT_EQ(stats.nonFinite, 0);
        EXPECT_GT(stats.peak, 0.0f);
        if (freezeMix(processor) > 0.0f)
        {
            const double held = hostkit::measure(out, int(0.7 * rate), int(0.3 * rate)).rms;
            EXPECT_GT(20.0 * std::log10(std::max(held, 1e-12) / sung), -40.0)
                << "FREEZE MIX " << freezeMix(processor) << ": nothing held";
        }
    }
}

} // namespace
