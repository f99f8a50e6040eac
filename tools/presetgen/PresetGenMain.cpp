// Makes the factory preset table at build time: every preset of the readable description
// (resources/presets/FactoryPresets.txt) is applied to a tree built from the built-in content
// definition, written by the product's own state and preset writers, and the lines go into a
// C++ source file. So the factory presets always load with the code they are built with.
//
//   corvane_presetgen <description> <output .cpp>
//
// The description, one preset per line ("#" starts a comment):
//
//   <name> [| <generator name>=<position 0..1>, ...]
//
// Generators are named by their SG_NAME and must carry a preset slot; every preset-bearing
// generator not named takes its default position. The tool checks what the table promises:
// 137 entries, "INIT" first with no settings, then 74 named "F- " and 62 named "M- " followed by
// two words, each group in alphabetical order, and no two presets alike. Any failure stops the
// build.

#include "engine/io/BoundedReader.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "plugin/content/BuiltInContent.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/params/HostParameters.h"
#include "plugin/presets/PresetFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
constexpr int kEntries = 137;
constexpr int kFirstGroupSize = 74;
constexpr int kSecondGroupSize = 62;
constexpr const char* kInitName = "INIT";
constexpr const char* kFirstGroup = "F- ";
constexpr const char* kSecondGroup = "M- ";
constexpr const char* kFactoryTag = "(A00)";
constexpr int kSpareEngines = 18;

struct Description
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> settings;
    int line = 0;
};

[[noreturn]] void fail(const juce::String& message)
{
    std::cerr << "corvane_presetgen: " << message << std::endl;
    std::exit(1);
}

std::vector<Description> readDescriptions(const juce::File& file)
{
    juce::StringArray lines;
    file.readLines(lines);
    if (lines.isEmpty())
        fail("cannot read " + file.getFullPathName());
    std::vector<Description> out;
    for (int i = 0; i < lines.size(); ++i)
    {
        const juce::String text = lines[i].upToFirstOccurrenceOf("#", false, false).trim();
        if (text.isEmpty())
            continue;
        Description d;
        d.line = i + 1;
        d.name = text.upToFirstOccurrenceOf("|", false, false).trim();
        const juce::String settings = text.fromFirstOccurrenceOf("|", false, false);
        for (const juce::String& setting : juce::StringArray::fromTokens(settings, ",", ""))
        {
            if (setting.trim().isEmpty())
                continue;
            const juce::String key = setting.upToFirstOccurrenceOf("=", false, false).trim();
            const juce::String value = setting.fromFirstOccurrenceOf("=", false, false).trim();
            if (key.isEmpty() || !value.containsOnly("0123456789.") || value.isEmpty())
                fail("line " + juce::String(d.line) + ": \"" + setting.trim() +
                     "\" is not <generator>=<position>");
            d.settings.emplace_back(key, value.getFloatValue());
        }
        out.push_back(std::move(d));
    }
    return out;
}

// "F- " (or "M- ") and two words of letters, each with a capital first.
bool isGroupName(const juce::String& name, const char* group)
{
    if (!name.startsWith(group))
        return false;
    const juce::StringArray words =
        juce::StringArray::fromTokens(name.substring(int(std::strlen(group))), " ", "");
    if (words.size() != 2 || name.contains("  ") || name.endsWithChar(' '))
        return false;
    for (const juce::String& w : words)
        if (w.isEmpty() || !juce::CharacterFunctions::isUpperCase(w[0]) ||
            !w.containsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
            return false;
    return true;
}

void checkTable(const std::vector<Description>& all)
{
    if (int(all.size()) != kEntries)
        fail("the description holds " + juce::String(int(all.size())) + " presets, not " +
             juce::String(kEntries));
    if (all[0].name != kInitName || !all[0].settings.empty())
        fail("entry 0 must be \"INIT\" with no settings");
    for (int i = 1; i < kEntries; ++i)
    {
        const bool first = i <= kFirstGroupSize;
        const char* group = first ? kFirstGroup : kSecondGroup;
        if (!isGroupName(all[size_t(i)].name, group))
            fail("line " + juce::String(all[size_t(i)].line) + ": \"" + all[size_t(i)].name +
                 "\" is not \"" + group + "\" and two words");
        const bool groupStart = i == 1 || i == kFirstGroupSize + 1;
        if (!groupStart && all[size_t(i - 1)].name.compareIgnoreCase(all[size_t(i)].name) >= 0)
            fail("line " + juce::String(all[size_t(i)].line) + ": \"" + all[size_t(i)].name +
                 "\" is out of alphabetical order");
    }
    static_assert(1 + kFirstGroupSize + kSecondGroupSize == kEntries, "the groups fill the table");
}

// The tree the plug-in builds from its built-in definition, without a processor.
struct Tree
{
    CurveTable table;
    std::vector<std::unique_ptr<ShapeGeneratorEngine>> owned;
    std::vector<ShapeGeneratorEngine*> engines;
    std::unique_ptr<EngineNode> root;

    Tree()
    {
        for (int i = 0; i < kSpareEngines; ++i)
        {
            owned.push_back(std::make_unique<ShapeGeneratorEngine>());
            owned.back()->init(&table);
            engines.push_back(owned.back().get());
        }
        root = std::make_unique<EngineNode>(0, 0, -1, &table, &engines, nullptr);
        root->prepare(44100.0, 0);
        const juce::String builtIn = builtin_content::text();
        auto xml =
            BoundedReader::parseBase64XmlBlob(builtIn.toRawUTF8(), builtIn.getNumBytesAsUTF8());
        if (!root->loadDefinitionElement(xml.get(), &engines))
            fail("the built-in content definition does not load");
        root->rebuild(false);
    }

    ~Tree()
    {
        deleteUnregisteredHostParameters(root->hostParameters);
        root->hostParameters = nullptr;
        root.reset();
    }
};

// The preset-bearing entries of the display list, by generator name.
std::map<juce::String, ShapeGenerator*> presetBearing(const EngineNode& root)
{
    std::map<juce::String, ShapeGenerator*> out;
    for (ShapeGenerator* g : *root.listedGenerators)
        if (g != nullptr && !g->data.excluded && g->data.SG_VPG[VEXO_VPG_PRESET] != -1)
            out[juce::String::fromUTF8(g->data.SG_NAME)] = g;
    return out;
}

// Sets a listed generator and its live twin to a settled position: in, out and follow alike.
void setPosition(EngineNode& root, ShapeGenerator& listed, float v)
{
    listed.data.SG_GUI_POS_CURRENT_IN = v;
    const ShapeGeneratorData& d = listed.data;
    if (ShapeGenerator* live =
            root.findGeneratorOrUnitParameter(d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG))
    {
        live->data.SG_GUI_POS_CURRENT_IN = v;
        live->data.SG_GUI_POS_CURRENT_OUT = v;
        live->data.SG_GUI_POS_FOLLOW_OUT = v;
    }
}

juce::String makeLine(Tree& tree, const Description& d,
                      const std::map<juce::String, ShapeGenerator*>& generators,
                      const juce::File& workFolder, juce::String& stateText)
{
    for (const auto& [name, g] : generators)
        setPosition(*tree.root, *g, g->data.SG_GUI_POS_DEFAULT);
    std::set<juce::String> named;
    for (const auto& [key, value] : d.settings)
    {
        const auto it = generators.find(key);
        if (it == generators.end())
            fail("line " + juce::String(d.line) + ": no preset-bearing generator \"" + key + "\"");
        if (!named.insert(key).second)
            fail("line " + juce::String(d.line) + ": \"" + key + "\" set twice");
        if (!(value >= 0.0f && value <= 1.0f))
            fail("line " + juce::String(d.line) + ": \"" + key + "\" outside 0..1");
        // A stepped control takes one of its steps only.
        const int steps = hostparams::getParamKindDisplay(it->second->data.SG_UNIT);
        if (steps > 1 &&
            std::abs(value * float(steps - 1) - std::round(value * float(steps - 1))) > 1e-6f)
            fail("line " + juce::String(d.line) + ": \"" + key + "\" has " + juce::String(steps) +
                 " steps");
        setPosition(*tree.root, *it->second, value);
    }

    juce::XmlElement preset("PRESET");
    tree.root->writeStateXml(preset, 0, false);
    stateText = preset.toString(juce::XmlElement::TextFormat().singleLine());
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(preset, blob);

    const juce::String header =
        juce::String::fromUTF8(tree.root->instanceName) + preset_files::headerSuffix;
    // A fixed time for the archive entry: the same description always gives the same bytes.
    const juce::Time entryTime(2024, 0, 1, 12, 0, 0, 0, true);
    juce::String line;
    if (!preset_files::encodePresetLine(blob, d.name, {}, header, kFactoryTag, workFolder, line,
                                        &entryTime))
        fail("cannot write the preset \"" + d.name + "\"");
    return line;
}

bool isPlainAscii(const juce::String& s)
{
    for (auto p = s.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p > 0x7E || *p == '"' || *p == '\\')
            return false;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        fail("usage: corvane_presetgen <description> <output .cpp>");
    const juce::File description = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]);

    const std::vector<Description> all = readDescriptions(description);
    checkTable(all);

    Tree tree;
    const auto generators = presetBearing(*tree.root);
    if (generators.empty())
        fail("the built-in definition has no preset-bearing generator");

    output.getParentDirectory().createDirectory();
    juce::String source;
    source << "// Generated by tools/presetgen from resources/presets/FactoryPresets.txt. Do not "
              "edit.\n"
           << "#include \"plugin/presets/FactoryPresets.h\"\n\n"
           << "namespace\n{\n"
           << "const char* const lines[] = {\n";
    std::set<juce::String> states;
    for (const Description& d : all)
    {
        juce::String state;
        const juce::String line = makeLine(tree, d, generators, output.getParentDirectory(), state);
        if (!states.insert(state).second)
            fail("line " + juce::String(d.line) + ": \"" + d.name +
                 "\" holds the same state as another preset");
        if (!isPlainAscii(line) || preset_files::nameOfLine(line) != d.name)
            fail("line " + juce::String(d.line) + ": \"" + d.name +
                 "\" does not make a plain line");
        source << "    \"" << line << "\",\n";
    }
    source << "};\n} // namespace\n\n"
           << "const FactoryPresetTable& factoryPresetTable()\n{\n"
           << "    static const FactoryPresetTable table{lines, " << int(all.size()) << "};\n"
           << "    return table;\n}\n";

    // Rewritten only when it changes, so that the build does not redo what depends on it.
    if (output.loadFileAsString() != source && !output.replaceWithText(source, false, false, "\n"))
        fail("cannot write " + output.getFullPathName());
    return 0;
}
