/*
 * Picks a content definition, a numbered update file or the built-in copy, reads it into the
 * engine node and rebuilds the engines from it. Loading checks that the expected elements are
 * present before it frees the old content, then fills in the settings, the unit chain, the
 * structure and the per-level entries. One flag in the definition chooses between a short and a
 * long spelling of the attribute names. Loading deletes the engines and rebuild creates them, so a
 * load is followed by a rebuild, as in reloadContentDefinition.
 */
#include "engine/shapes/ShapeGenerator.h"

#include "dsp/framework/fstb/txt/Utf8.h"
#include "engine/io/BoundedReader.h"
#include "engine/io/OutsideNumbers.h"
#include "engine/units/FxUnit.h"
#include "plugin/appdata/AppFolders.h"
#include "plugin/content/BuiltInContent.h"
#include "plugin/content/ContentUpdates.h"
#include "plugin/engine/EngineNode.h"

#include <cstring>

namespace
{
// Both bounds are inclusive: 101 and 199 are usable, 100 and 200 are not.
constexpr int kFirstUsableUpdate = 101;
constexpr int kLastUsableUpdate = 199;
// Counts in a definition are outside input: a count never reaches past the last element
// present, nor past these.
constexpr int kMaxChainEntries = 256;
constexpr int kMaxStructureEntries = 4096;

// Whole UTF-8 characters, at most size - 1 bytes, then a NUL.
void copyText(char* out, size_t size, const juce::String& text)
{
    fstb::txt::utf8StrCpy(out, text.toRawUTF8(), int(size));
}

// The compact form stores a real as a whole number of hundred-thousandths, so 650000 reads as 6.5.
// There -1 stands for a missing attribute and gives the default.
float readReal(const juce::XmlElement& e, bool compact, const char* shortKey, const char* longKey,
               float def)
{
    if (!compact)
        return outside_numbers::floatOr(e.getDoubleAttribute(juce::translate(longKey), def), def);
    const int n = e.getIntAttribute(juce::translate(shortKey), -1);
    return n == -1 ? def : static_cast<float>(static_cast<double>(n) / 100000.0);
}

juce::String key(bool compact, const char* shortKey, const char* longKey)
{
    return juce::translate(compact ? shortKey : longKey);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Update selection

juce::String content_updates::filePrefix()
{
    return juce::String(AppFolders::productName) + juce::translate("_UPDATE_");
}

// Digits right after the prefix give the number and what follows them is ignored, so "150b" reads
// as 150. No digits there give 0, which chooseUpdateFile does not take because its search starts
// at 0.
int content_updates::updateNumber(const juce::String& name)
{
    const juce::String prefix = filePrefix();
    if (!name.startsWith(prefix) || name.contains(juce::translate("ReadMe")))
        return -1;
    return name.substring(prefix.length()).getIntValue();
}

juce::File content_updates::chooseUpdateFile(const juce::File& folder)
{
    int best = 0;
    juce::File bestFile;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, juce::translate("*.txt"),
                                                           juce::File::findFiles))
    {
        const juce::File f = entry.getFile();
        const int n = updateNumber(f.getFileNameWithoutExtension());
        // The comparison is strict, so of two files with the same number the one listed first
        // stays.
        if (n > best)
        {
            best = n;
            bestFile = f;
        }
    }
    // The range is tested on the largest number alone. With files 150 and 250 in the folder the
    // result is the default File, although 150 on its own would have been chosen.
    if (best >= kFirstUsableUpdate && best <= kLastUsableUpdate && bestFile.existsAsFile())
        return bestFile;
    return {};
}

// ---------------------------------------------------------------------------------------------
// Loading

void EngineNode::loadContentDefinition(std::vector<ShapeGeneratorEngine*>* shared)
{
    loadContentDefinitionFrom(AppFolders().updatesFolder(), shared);
}

void EngineNode::loadContentDefinitionFrom(const juce::File& updateFolder,
                                           std::vector<ShapeGeneratorEngine*>* shared)
{
    const juce::File chosen = content_updates::chooseUpdateFile(updateFolder);
    if (chosen != juce::File())
    {
        // A refused or broken update must not leave the plug-in without a chain: the
        // built-in copy is used instead.
        auto xml = BoundedReader::readBase64XmlBlobFile(chosen);
        if (loadDefinitionElement(xml.get(), shared))
            return;
    }
    // The text is kept in a variable because the parser is given a raw pointer into it.
    const juce::String builtIn = builtin_content::text();
    auto xml = BoundedReader::parseBase64XmlBlob(builtIn.toRawUTF8(), builtIn.getNumBytesAsUTF8());
    loadDefinitionElement(xml.get(), shared);
}

bool EngineNode::loadDefinitionElement(const juce::XmlElement* xml,
                                       std::vector<ShapeGeneratorEngine*>* shared)
{
    // A null element, which stands for a blob that could not be read, is refused here like one
    // with the wrong tag, and nothing has been freed yet.
    if (xml == nullptr || !xml->hasTagName("XKZ"))
        return false;
    const juce::XmlElement* body = xml->getFirstChildElement();
    if (body == nullptr || body->getChildByName(juce::translate("PGUI")) == nullptr)
        return false; // read first: the chain and structure stay as they are
    deleteEngines();
    deleteChildren();
    deleteStructureGenerators();
    return readDefinitionXml(body, shared);
}

bool EngineNode::readDefinitionXml(const juce::XmlElement* body,
                                   std::vector<ShapeGeneratorEngine*>* shared)
{
    if (body == nullptr)
        return false;
    const juce::XmlElement* gui = body->getChildByName(juce::translate("PGUI"));
    if (gui == nullptr)
        return false;
    // This one flag sets the spelling for the whole definition; without it the long names are
    // read.
    const bool compact = gui->getBoolAttribute("SHO", false);

    lockProportion = readReal(*gui, compact, "A", "QELM_Lock_WH_Proportion", 6.5f);
    lockFlag = gui->getBoolAttribute(key(compact, "B", "QELM_Lock_WH"), false) ? 1 : 0;
    openGLFlag = gui->getBoolAttribute(key(compact, "C", "QELM_wasopengl"), false) ? 1 : 0;
    editedElement = gui->getIntAttribute(key(compact, "D", "QELM_openGL_currently_edited"), 0);
    // The show mode is fixed here rather than read, and 2 is one of the two modes for which
    // postViewSettings sends the views.
    masterShowMode = 2;
    screenDivisions[0] = readReal(*gui, compact, "G", "Global_SCREEN_DIV", 0.75f);
    screenDivisions[1] = readReal(*gui, compact, "Gf", "Global_SCREEN_DIV_FLW", 0.75f);
    const juce::String name =
        gui->getStringAttribute(key(compact, "H", "TEMP_DEV_NAME_FOR_PRESET"));
    // An empty or missing name leaves the current instance name in place.
    if (name.isNotEmpty())
        copyText(instanceName, sizeof(instanceName), name);

    readFxChainXml(body->getChildByName(juce::translate("FXC")), shared, compact);
    readStructureXml(body->getChildByName(juce::translate("SGC")), compact);

    for (int i = 0; i < kBuiltIns; ++i)
        if (builtIns[i] != nullptr)
            if (const juce::XmlElement* e =
                    body->getChildByName(juce::translate(kBuiltInElementNames[i])))
            {
                builtIns[i]->readDefinitionXml(e, compact);
                // Set after the read, so it holds whatever the element said. Generators of the
                // structure get the opposite value in readGeneratorList.
                builtIns[i]->data.excluded = true;
            }

    // The cap is the last index of the per-level arrays. Levels above m keep what
    // resetLevelEntries gives them.
    const int m = std::min(maxLevel(), kLevels - 1);
    resetLevelEntries();
    for (int i = 0; i <= m; ++i)
    {
        // The level number is the suffix of the keys: level 2 reads EP2, EC2, ES2 and EN2 in the
        // compact form, and WH_P2, WH_C2, WH_S2 and WH_N2 in the long one.
        const juce::String n(i);
        // The joined keys are temporaries that live to the end of this statement, which is as long
        // as readReal needs their raw pointers.
        levelAspect[i] =
            readReal(*gui, compact, ("EP" + n).toRawUTF8(), ("WH_P" + n).toRawUTF8(), 13.0f);
        levelColour[i] = gui->getIntAttribute(juce::translate(compact ? "EC" : "WH_C") + n, 21);
        levelShow[i] =
            gui->getBoolAttribute(juce::translate(compact ? "ES" : "WH_S") + n, true) ? 1 : 0;
        copyText(levelName[i], kNameSize,
                 gui->getStringAttribute(juce::translate(compact ? "EN" : "WH_N") + n));
    }
    return true;
}

void EngineNode::readFxChainXml(const juce::XmlElement* fxc,
                                std::vector<ShapeGeneratorEngine*>* shared, bool compact)
{
    if (fxc == nullptr)
        return;
    const juce::XmlElement* chain = fxc->getChildByName(juce::translate("FXCHAIN"));
    if (chain == nullptr)
        return;
    // A gap in the list gets a unit built from no element; nothing past the last element.
    const auto entries =
        BoundedReader::indexedChildren(*chain, juce::translate("FX").toRawUTF8(), kMaxChainEntries);
    // The stated size can shorten the list but not lengthen it: 10 with four elements gives 4,
    // while a negative or missing size gives 0.
    const int count = juce::jlimit(0, static_cast<int>(entries.size()),
                                   chain->getIntAttribute(key(compact, "A", "FXCHAIN_size"), 0));
    deleteEngines(); // the engines point into the units about to go
    deleteChildren();
    for (int i = 0; i < count; ++i)
    {
        const juce::XmlElement* entry = entries[static_cast<size_t>(i)];
        // The number given to the child is the size of the list before it is added, which is its
        // position there.
        auto* child = new EngineNode(ID_RK, -1, static_cast<int>(children->size()), curveTable,
                                     shared, hostParameters);
        child->unit = new FxUnit(entry, sampleRate, latency, compact, curveTable);
        children->push_back(child);
    }
    prepare(sampleRate, latency);
}

void EngineNode::readStructureXml(const juce::XmlElement* sgc, bool compact)
{
    if (sgc == nullptr)
        return;
    const juce::XmlElement* chain = sgc->getChildByName(juce::translate("SGCHAIN"));
    if (chain == nullptr)
        return;
    std::vector<ShapeGenerator*>* list =
        readGeneratorList(chain->getChildByName(juce::translate("Structure")), compact);
    // Null keeps the old structure, whereas a list that came out empty, because its elements were
    // gaps or unusable, replaces it.
    if (list == nullptr)
        return;
    deleteEngines(); // the engines of the old structure point into it
    deleteStructureGenerators();
    delete structureGenerators;
    structureGenerators = list;
}

std::vector<ShapeGenerator*>* EngineNode::readGeneratorList(const juce::XmlElement* structure,
                                                            bool compact)
{
    if (structure == nullptr)
        return nullptr;
    const int count = structure->getIntAttribute(key(compact, "As", "structure_size"), 0);
    // A missing or non-positive size counts as no structure at all, and the caller then changes
    // nothing.
    if (count <= 0)
        return nullptr;
    auto* list = new std::vector<ShapeGenerator*>();
    const auto elements = BoundedReader::indexedChildren(
        *structure, juce::translate("SG").toRawUTF8(), kMaxStructureEntries);
    const int n = std::min(count, static_cast<int>(elements.size()));
    for (int i = 0; i < n; ++i)
    {
        const juce::XmlElement* e = elements[static_cast<size_t>(i)];
        // Gaps are skipped, so a generator's place in the list can be lower than its element's
        // index.
        if (e == nullptr)
            continue;
        auto* g = new ShapeGenerator();
        g->reset();
        g->readDefinitionXml(e, compact);
        ShapeGeneratorData& d = g->data;
        // Levels index the per-level arrays and numbers address within a level: a generator
        // outside them cannot be addressed and is not taken.
        if (d.ID_LV < 0 || d.ID_LV >= kLevels || d.ID_SG < 0)
        {
            // The generator is not in the list yet, so nobody else would free it.
            g->destroy();
            delete g;
            continue;
        }
        d.excluded = false;
        list->push_back(g);
    }
    return list;
}

// ---------------------------------------------------------------------------------------------
// Rebuild

void EngineNode::rebuild(bool editorOpen)
{
    // The structure is normalised a second time when compactLevels reports a change, so that the
    // engines are built from the final levels.
    normaliseStructure();
    if (compactLevels())
        normaliseStructure();
    rebuildListedGenerators();
    deleteEngines();
    engines = new std::vector<ShapeGeneratorEngine*>();
    createUnitEngines(*engines);
    connectEngines();
    // The room is made during the rebuild, so that filling the pass with up to this many engines
    // needs no allocation.
    enginePass.reserve(engines->size());
    shapeRefresh = 1;
    // The reply gets its own copy of the name, which is freed with the record, so later changes of
    // instanceName do not touch it.
    postBlock(0, ReplyId::instanceName, GeneratorAddress::zero(),
              makeTextBlock(instanceName, kNameSize));
    postViewSettings(editorOpen);
}

void EngineNode::postViewSettings(bool editorOpen, bool rebuildList)
{
    if (!editorOpen)
        return;
    // Any other mode is reported as 0 and no views follow the settings.
    const bool shows = masterShowMode == 1 || masterShowMode == 2;
    postViewSettingsReply(shows ? masterShowMode : 0, lockFlag != 0 ? 1 : 0, lockProportion);
    if (shows)
    {
        if (rebuildList)
            postNodeViews();
        else
            postListedViews();
    }
}

void EngineNode::reloadContentDefinition(std::vector<ShapeGeneratorEngine*>* shared,
                                         bool editorOpen)
{
    loadContentDefinition(shared);
    rebuild(editorOpen);
}
