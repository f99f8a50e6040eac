// libFuzzer target: the readers of the host state and of preset files, end to end. The first
// byte of an input chooses the reader; the rest is what comes from outside:
//
// - 0 modulo 4: a host chunk (the bytes the host hands setStateInformation): the bounded
//   reader, the staging of its "Preset_Data" and the staged state applied to a tree built from
//   the built-in content definition;
// - 1 modulo 4: the content of a preset file in a folder of its own: the preset importer (line,
//   strict Base64, the archive and its one entry), then the extracted blob read, staged and
//   applied with the locks of lock mode 3;
// - 2 or 3 modulo 4: a preset pack or update archive installed into a folder: whatever it
//   holds, nothing may appear outside that folder, and what appears inside it must be regular
//   files and folders.
//
// After each input the tree runs a few sub-blocks, and the state it holds must survive being
// written and read again unchanged. The importer must leave nothing in the folder but the file
// it was given (and, on success, the extracted state, inside the folder). Every input starts
// from the tree's first state.
//
// With CORVANE_FUZZ_WRITE_SEEDS=<folder> the target writes its seed corpus there, made by the
// plug-in's own writers, and exits.
//
// Run: tools/scripts/fuzz-content.sh [seconds] presets

#include "engine/io/BoundedReader.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "plugin/content/BuiltInContent.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/engine/TriggerWords.h"
#include "plugin/params/HostParameters.h"
#include "plugin/presets/ArchiveInstall.h"
#include "plugin/presets/PresetFile.h"
#include "plugin/state/EngineState.h"
#include "tests/fuzz/FuzzTree.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr const char* kHeader = "QELM Corvane_PRESET";

[[noreturn]] void stop(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

struct Tree
{
    CurveTable table;
    fuzzsupport::SpareEngines spare{table};
    std::vector<ShapeGeneratorEngine*>& engines = spare.engines;
    std::unique_ptr<EngineNode> root;
    std::unique_ptr<juce::XmlElement> firstState;

    Tree()
    {
        root = std::make_unique<EngineNode>(0, 0, -1, &table, &engines, nullptr);
        root->prepare(44100.0, 0);
        const juce::String builtIn = builtin_content::text();
        auto xml =
            BoundedReader::parseBase64XmlBlob(builtIn.toRawUTF8(), builtIn.getNumBytesAsUTF8());
        if (!root->loadDefinitionElement(xml.get(), &engines))
            stop("the built-in definition does not load");
        root->rebuild(false);
        firstState = std::make_unique<juce::XmlElement>("PRESET");
        root->writeStateXml(*firstState, 600, true);
    }

    void restart()
    {
        const bool none[numUserLockFlags] = {};
        root->lockModeCopy = -1;
        root->readStateXml(firstState->getFirstChildElement(), false, none);
    }

    // Resynchronised, but not reset: a reset clears every delay line, seconds of audio.
    void runSubBlocks(int count) { fuzzsupport::runSubBlocks(*root, count, false); }

    // What the tree holds reads back to itself, once its numbers are in their written form
    // (a first write rounds and saturates what an input set).
    void checkRoundTrip()
    {
        const bool none[numUserLockFlags] = {};
        juce::XmlElement first("PRESET");
        root->writeStateXml(first, 0, false);
        root->readStateXml(first.getFirstChildElement(), false, none);
        juce::XmlElement second("PRESET");
        root->writeStateXml(second, 0, false);
        root->readStateXml(second.getFirstChildElement(), false, none);
        juce::XmlElement third("PRESET");
        root->writeStateXml(third, 0, false);
        if (!second.isEquivalentTo(&third, false))
            stop("the state did not read back to itself");
    }

    ~Tree()
    {
        deleteUnregisteredHostParameters(root->hostParameters);
        root->hostParameters = nullptr;
    }
};

Tree& tree()
{
    static Tree t;
    return t;
}

juce::File folder()
{
    static const juce::File f = []
    {
        juce::File d = juce::File::createTempFile("corvane-fuzz-presets");
        d.createDirectory();
        return d;
    }();
    return f;
}

void applyBlob(const void* data, size_t size, bool presetFile, const bool locks[numUserLockFlags])
{
    auto xml = BoundedReader::parseXmlBlob(data, size);
    if (xml == nullptr || !xml->hasTagName("PRESET"))
        return;
    EngineNode& root = *tree().root;
    if (presetFile)
        root.resetExposedPositions(locks);
    if (auto staged = StagedState::stage(xml->getFirstChildElement()))
        staged->apply(root, presetFile, locks);
}

void importPreset(const uint8_t* data, size_t size)
{
    const juce::File file = folder().getChildFile("fuzz.txt");
    file.deleteFile();
    file.create();
    file.appendData(data, size); // an empty input is an empty file
    juce::File extracted;
    const int code = preset_files::importPresetFile(file, kHeader, extracted);
    if (code == preset_files::loaded)
    {
        if (!extracted.existsAsFile() || !extracted.isAChildOf(folder()))
            stop("the extracted state is not in the preset's folder");
        juce::MemoryBlock blob;
        BoundedReader::readFile(extracted, BoundedReader::maxBlobBytes(), blob);
        extracted.deleteFile();
        bool locks[numUserLockFlags];
        for (int i = 0; i < numUserLockFlags; ++i)
            locks[i] = (i % 3) == 0;
        tree().root->lockModeCopy = engine_state::userLockMode;
        applyBlob(blob.getData(), blob.getSize(), true, locks);
    }
    else if (extracted != juce::File())
        stop("a failed import handed out a file");
    for (const auto& left : folder().findChildFiles(juce::File::findFilesAndDirectories, false))
        if (left != file)
            stop("the importer left something behind");
    file.deleteFile();
}

void installArchive(const uint8_t* data, size_t size)
{
    const juce::File archive = folder().getChildFile("fuzz.zip");
    const juce::File target = folder().getChildFile("Pack");
    archive.replaceWithData(data, size);
    archive_install::install(archive, target);
    for (const auto& left : folder().findChildFiles(juce::File::findFilesAndDirectories, false))
        if (left != archive && left != target)
            stop("the installer left something beside its target");
    for (const auto& e :
         juce::RangedDirectoryIterator(target, true, "*", juce::File::findFilesAndDirectories))
        if (e.getFile().isSymbolicLink() || !e.getFile().isAChildOf(target))
            stop("the installer made a link or reached outside its target");
    target.deleteRecursively();
    archive.deleteFile();
}

void writeSeed(const juce::File& dir, const juce::String& name, uint8_t mode,
               const juce::MemoryBlock& body)
{
    juce::MemoryBlock seed(&mode, 1);
    seed.append(body.getData(), body.getSize());
    dir.getChildFile(name).replaceWithData(seed.getData(), seed.getSize());
}

// A few states of the tree, as a host chunk and as preset files.
void writeSeeds(const juce::File& dir)
{
    dir.createDirectory();
    EngineNode& root = *tree().root;
    for (int variant = 0; variant < 3; ++variant)
    {
        for (ShapeGenerator* g : *root.listedGenerators)
            if (g != nullptr && !g->data.excluded && g->data.SG_VPG[VEXO_VPG_PRESET] >= 0)
            {
                const float v =
                    variant == 0 ? g->data.SG_GUI_POS_DEFAULT
                                 : float((g->data.SG_VPG[VEXO_VPG_PRESET] + variant) % 5) * 0.25f;
                const ShapeGeneratorData& d = g->data;
                if (ShapeGenerator* live =
                        root.findGeneratorOrUnitParameter(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG))
                    live->data.SG_GUI_POS_CURRENT_IN = v;
            }
        juce::XmlElement chunk("PRESET");
        root.writeStateXml(chunk, 480 + variant, true);
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary(chunk, blob);
        writeSeed(dir, "state" + juce::String(variant), 0, blob);

        juce::XmlElement preset("PRESET");
        root.writeStateXml(preset, 0, false);
        juce::AudioProcessor::copyXmlToBinary(preset, blob);
        juce::String line;
        if (!preset_files::encodePresetLine(blob, "Seed " + juce::String(variant), {}, kHeader,
                                            preset_files::buildPresetTag(variant == 2), dir, line))
            stop("cannot write a seed preset");
        juce::MemoryBlock text(line.toRawUTF8(), line.getNumBytesAsUTF8());
        writeSeed(dir, "preset" + juce::String(variant), 1, text);
    }
    // A pack: two presets, one in a sub-folder.
    juce::ZipFile::Builder pack;
    for (const char* name : {"Sub/a.txt", "b.txt"})
        pack.addEntry(new juce::MemoryInputStream(juce::MemoryBlock("x", 1), true), 9, name,
                      juce::Time(2026, 0, 1, 0, 0)); // zip times start in 1980
    juce::MemoryOutputStream zipped;
    pack.writeToStream(zipped, nullptr);
    writeSeed(dir, "pack", 2, zipped.getMemoryBlock());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const juce::String seeds =
        juce::SystemStats::getEnvironmentVariable("CORVANE_FUZZ_WRITE_SEEDS", {});
    if (seeds.isNotEmpty())
    {
        writeSeeds(juce::File::getCurrentWorkingDirectory().getChildFile(seeds));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Tree& t = tree();
    t.restart();
    if ((data[0] & 2) != 0)
    {
        installArchive(data + 1, size - 1);
        return 0;
    }
    if ((data[0] & 1) == 0)
    {
        const bool none[numUserLockFlags] = {};
        t.root->lockModeCopy = -1;
        applyBlob(data + 1, size - 1, false, none);
    }
    else
        importPreset(data + 1, size - 1);
    t.runSubBlocks(2);
    t.checkRoundTrip();
    return 0;
}
