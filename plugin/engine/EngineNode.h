#pragma once

#include "engine/shapes/EditSnapshot.h"
#include "engine/shapes/EnginePass.h"
#include "plugin/appdata/UserLockFile.h"
#include "plugin/commands/PostCommand.h"
#include "plugin/engine/TriggerWords.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

class BackgroundWorker;
struct ExportPlaces;
struct FxServices;
class CurveTable;
class FxUnit;
class ShapeGenerator;
struct ShapeGeneratorData;
class ShapeGeneratorEngine;
struct HostPushValue;
struct ParamMapEntry;

// A node of the processing tree. The root holds the structure generators of the content
// definition, the nine built-in skin generators, the display list, the host-parameter list and
// the engines of every unit parameter; each child holds one effect unit. A pass runs the root's
// engines, then every child's unit in order on the same buffers, so the children form a serial
// chain.
class EngineNode : public POST_COMMAND
{
public:
    static constexpr int kLevels = 512;
    static constexpr int kNameSize = 128;
    static constexpr int kBuiltIns = 9;
    static constexpr int kBlockSize = 64;

    EngineNode(int rk, int lv, int fx, CurveTable* table,
               std::vector<ShapeGeneratorEngine*>* sharedEngines,
               std::vector<ParamMapEntry*>* hostParameters);
    ~EngineNode();
    EngineNode(const EngineNode&) = delete;
    EngineNode& operator=(const EngineNode&) = delete;

    // --- engine pass and transport ---------------------------------------------------------
    using Position = juce::AudioPlayHead::CurrentPositionInfo;

    // One sub-block of at most 64 samples through the tree (dryLeft/dryRight null in an idle
    // pass). Returns the pass's value, 0 when none. blockContext travels to every unit, and so
    // does the host block's MIDI with the sub-block's offset in it and the host block's length
    // (0: the sub-block ends the host block).
    double process(bool idle, const Position& position, float* left, float* right, float* extraLeft,
                   float* extraRight, const float* dryLeft, const float* dryRight,
                   TriggerWords& triggers, bool* followHostStop, juce::MidiBuffer& midi, int offset,
                   int count, float* report, void* blockContext = nullptr, int hostBlockLength = 0);
    void runShapeGenerators(const juce::AudioPlayHead::CurrentPositionInfo& position,
                            const float* left, const float* right, int32_t* triggers, int count);
    // Whatever changes the tree from outside the pass calls this (a rebuild sets the
    // shape-refresh flag instead): the next pass visits every engine, not only those still
    // moving (engine/shapes/EnginePass.h).
    void markTreeChanged() { enginePass.markChanged(); }
    void syncTransport(const juce::AudioPlayHead::CurrentPositionInfo& position, bool resync,
                       bool reset);
    void prepare(double sampleRate, int latency);
    // Every unit of the subtree starts afresh at its rate, as a new one does: nothing it held (a
    // frozen voice, an echo) sounds on. May allocate.
    void restartUnits();
    void setWaveformEnabled(bool on);

    ShapeGenerator* findShapeGenerator(int rk, int lv, int fx, int sg) const;
    ShapeGenerator* findGeneratorOrUnitParameter(int rk, int lv, int fx, int sg) const;

    // --- finders over the lists ------------------------------------------------------------
    ShapeGenerator* findListedGenerator(int rk, int lv, int fx, int sg) const;
    int indexOfListedGenerator(int rk, int lv, int fx, int sg) const;
    ShapeGenerator* findListedGeneratorByLabel(const char* text, int& index) const;
    ShapeGenerator* findGeneratorByPresetSlot(int slot) const;
    int maxLevel() const;
    int firstFreeNumber(int level) const;
    int nextNumberFrom(int level, int from) const;
    ShapeGenerator* listedGeneratorAt(int index) const;
    static int linkKind(const ShapeGenerator& a, const ShapeGenerator& b, int& slot);

    // --- tree and list maintenance ---------------------------------------------------------
    void deleteChildren();
    void deleteStructureGenerators();
    void clearListedGenerators();
    void rebuildListedGenerators();
    void normaliseStructure();
    void removeOrphanGenerators();
    bool compactLevels();
    void removeLevel(int level);
    void renumberGenerator(int level, int from, int to);
    void markGeneratorRemoved(ShapeGenerator* g);
    // A modulation generator for one of owner's controls (plugin/engine/ControlGenerators.h):
    // placed beside the owner at its level with the level's first free number, appended to the
    // structure. Null when the structure is full.
    ShapeGenerator* addControlGenerator(const ShapeGenerator& owner, const char* name, int showsAs,
                                        int placement, int unitKind, int sync);
    // Removes generator `number` of owner's level with what hangs off its control slots and
    // renumbers the level in list order, every link to it following. -1 removes nothing. False,
    // with nothing changed, when the structure is too long or a number of the level out of
    // reach.
    bool removeGeneratorAndRenumber(int number, const ShapeGenerator& owner);
    void relinkGenerators();
    void layoutGenerators();
    void createUnitEngines(std::vector<ShapeGeneratorEngine*>& list);
    // Lends every unit below this node the worker and the export places.
    void attachUnitServices(const FxServices& services);
    void connectEngines();
    void deleteEngines();
    void clearConnectEngines();
    void clearEffectTails();
    void setUnitFeedback(double x);

    // --- selection -------------------------------------------------------------------------
    void setSelection(bool active, int rk, int lv, int sg);
    void publishSelectedPositions();
    void restoreSelectedPositions();
    void loadSnapshotIntoGenerator(ShapeGenerator* g);
    void setSnapshotValue(int index, float value);
    void markAllGeneratorsDirty();
    void resetValueTextThrottle();

    // --- content definition ----------------------------------------------------------------
    // Reads the newest valid update from the update folder (or the built-in copy).
    void loadContentDefinition(std::vector<ShapeGeneratorEngine*>* sharedEngines);
    // As above, from a given update folder (tests, tools).
    void loadContentDefinitionFrom(const juce::File& updateFolder,
                                   std::vector<ShapeGeneratorEngine*>* sharedEngines);
    // Replaces the children and structure from an "XKZ" definition; false when xml is not one
    // or its body could not be read (the node is then unchanged).
    bool loadDefinitionElement(const juce::XmlElement* xml,
                               std::vector<ShapeGeneratorEngine*>* sharedEngines);
    bool readDefinitionXml(const juce::XmlElement* body,
                           std::vector<ShapeGeneratorEngine*>* sharedEngines);
    void readFxChainXml(const juce::XmlElement* fxc,
                        std::vector<ShapeGeneratorEngine*>* sharedEngines, bool compact);
    void readStructureXml(const juce::XmlElement* sgc, bool compact);
    std::vector<ShapeGenerator*>* readGeneratorList(const juce::XmlElement* structure,
                                                    bool compact);
    void rebuild(bool editorOpen);
    // Replies 505 and, when the view shows the list, 510. rebuildList: rebuild the display list
    // first (every rebuild does); the editor's opening reports the list as it stands.
    void postViewSettings(bool editorOpen, bool rebuildList = true);
    void reloadContentDefinition(std::vector<ShapeGeneratorEngine*>* sharedEngines,
                                 bool editorOpen);

    // --- host parameters (plugin/params/HostParameters.cpp) --------------------------------
    // Made once, at the first rebuild, from the display list; sorted by host slot.
    void createHostParameters();
    // The entry and parameter object of display-list generator g at index, registered under
    // identifier; null when g is not exposed.
    ParamMapEntry* createHostParameter(ShapeGenerator* g, int index, int identifier);
    // Every entry follows its generator to where the rebuilt display list holds it now.
    void retargetHostParameters();
    // Which of the structure generators with the host slot of a listed copy it was made from,
    // in structure order (stable across rebuilds); -1 when none is.
    int slotOrdinal(const ShapeGeneratorData& listed) const;
    // Every exposed listed generator learns the index of its entry.
    void assignHostParameterPositions();
    // At the start of every block: changed host values into their generators.
    void pollHostParameters(bool restart, bool playing);
    // Clears the effect tails and collects, in `out` (which must have room for one value per
    // entry), the engine's values that the host parameters are to take; posts 518.
    void pushParametersToHost(std::vector<HostPushValue>& out);
    // Applies the float host parameter that targets the display index; its value, or 0.5.
    float applyHostParameterTo(int targetIndex);
    // The millisecond clock of the host-move rule; replaceable for tests.
    uint32_t (*hostClockMs)() = &juce::Time::getApproximateMillisecondCounter;

    // --- host state and preset XML (plugin/state/EngineState.cpp) ---------------------------
    // Appends "Preset_Data" to a "PRESET" element: "SHO", the editor height when positive and,
    // with the name, the preset name; then one "PR<slot + 1>" element per preset-bearing entry
    // of the display list. Reads the tree: the caller holds the exchange gate or no audio runs.
    void writeStateXml(juce::XmlElement& preset, int editorHeight, bool withPresetName) const;
    // Applies a "Preset_Data" element (null does nothing); with applyLocks the lock mode keeps
    // protected generators as they are. Writes the tree, as above.
    void readStateXml(const juce::XmlElement* presetData, bool applyLocks,
                      const bool userLocks[numUserLockFlags]);
    // Before a preset file is applied: every exposed generator that the lock mode does not
    // protect goes back to its default position.
    void resetExposedPositions(const bool userLocks[numUserLockFlags]);

    // --- reports to the editor (EngineNodeReports.cpp) --------------------------------------
    // Every 28 ms (14 ms): positions, shapes and triggers of the listed generators that changed.
    void publishChanges(const juce::AudioPlayHead::CurrentPositionInfo& position, int unused);
    // Rebuilds the display list, then postListedViews.
    void postNodeViews();
    // Reply 510 with one snapshot per display-list entry, then refreshStarredLabels.
    void postListedViews();
    void refreshStarredLabels();
    // Sets a generator's value and refreshes its text. Mode 2 only refreshes the text, mode 5
    // refreshes it and sets the value without a text.
    void applyParameterValue(int rk, int lv, int fx, int sg, float value, int mode, int flag);
    void updateValueText(ShapeGenerator* g, bool flag);
    // Reply 517 for a listed address; text may be null (a bare refresh).
    void postValueText(int rk, int lv, int fx, int sg, const char* text, int flag);
    // The generator whose value a generator's text shows in its place, or null.
    ShapeGenerator* labelSource(const ShapeGenerator& g) const;
    void setEditValue(ShapeGenerator* g, int slot, float value);
    void describeShapeGenerator(ShapeGenerator* g, int slot, float value);
    void postSelectedState(int a, int b, int d);
    void postSelectedState(const int32_t selection[3])
    {
        postSelectedState(selection[0], selection[1], selection[2]);
    }
    void setShapeGeneratorValue(ShapeGenerator& g, int slot, float value);
    // The listed morph source named by a listed generator's label tags (cached in it).
    ShapeGenerator* findMorphSource(int rk, int lv, int fx, int sg);

    // Moves the replies of this node and its subtree into list: this node's own queue, then for
    // each child in order the child's unit's queue and the child's subtree.
    void collectPostedCommands(CommandBatch& list);

    // --- members ---------------------------------------------------------------------------
    std::vector<ShapeGenerator*>* structureGenerators = nullptr;
    std::vector<ShapeGenerator*>* listedGenerators = nullptr;
    std::vector<EngineNode*>* children = nullptr;
    std::vector<ShapeGeneratorEngine*>* engines = nullptr;
    // Runs the engines each sub-block; sized with them.
    EnginePass enginePass;
    FxUnit* unit = nullptr;
    std::vector<ParamMapEntry*>* hostParameters = nullptr;

    float levelAspect[kLevels];
    uint8_t levelShow[kLevels];
    int32_t levelColour[kLevels];
    char levelName[kLevels][kNameSize];
    char instanceName[kNameSize];
    float screenDivisions[2] = {0.75f, 0.75f};

    int32_t ID_RK;
    int32_t ID_LV;
    int32_t ID_FX;
    double sampleRate = -1.0;
    double inverseSampleRate = 0.0;
    int32_t latency = 0;
    int32_t blockSize = kBlockSize;
    CurveTable* curveTable = nullptr;
    ShapeGenerator* builtIns[kBuiltIns] = {};

    juce::String presetName;
    uint8_t presetBarByte1018 = 0;
    int32_t presetBarInt1020 = -1;
    uint8_t presetBarByte1015 = 0;
    uint8_t presetBarByte1016 = 0;
    int32_t presetBarInt1017 = 0;
    int32_t presetBarInt1021 = 0;

    uint8_t shapeRefresh = 0;
    uint8_t shapeChanged = 0;
    uint8_t selectionActive = 0;
    int32_t selectedRk = -1;
    int32_t selectedLv = -1;
    int32_t selectedSg = -1;

    std::vector<ShapeGeneratorEngine*>* sharedEngines = nullptr;
    std::vector<ShapeGeneratorEngine*>* connectEngineList = nullptr;
    EditSnapshot* editSnapshot = nullptr;
    // The processor's background worker, handed to the engines when they are connected; null
    // where the tree runs without one (the engines then never record or echo).
    BackgroundWorker* worker = nullptr;
    // Where the units' takes are exported (the processor's); lent to every unit of the tree
    // with the worker when the engines are connected.
    const ExportPlaces* exportPlaces = nullptr;

    uint8_t syncChanged = 1;
    int32_t masterShowMode = 2;
    float lockProportion = 6.5f;
    uint8_t lockFlag = 0;
    uint8_t openGLFlag = 0;
    int32_t editedElement = 0;
    uint8_t engineFlag = 1;

    double lastTempo = 0.0;
    int32_t lastNumerator = 0;
    int32_t lastDenominator = 0;
    double barSeconds = 2.0;

    uint8_t restoredState = 0;
    int32_t restoredEditorHeight = 0;
    juce::String restoredPresetName;

    bool waveformEnabled = false;
    int32_t lockModeCopy = -1;

private:
    void resetLevelEntries();
    void collectLeaves(ShapeGenerator* g, std::vector<ShapeGenerator*>& path,
                       std::unordered_set<ShapeGenerator*>& done);
    ShapeGenerator* resolveReferrer(int lv, int fx, int sg) const;
    template <typename F> void forEachUnitGenerator(F&& f) const;
    // When d is the selected generator: the shared engine of its slot, armed to follow its knob
    // and set to value; nullptr, with nothing done, otherwise.
    ShapeGeneratorEngine* armSelectedKnob(const ShapeGeneratorData& d, int slot, float value);
};

// Element names of the built-in generators in the content definition, in slot order.
extern const char* const kBuiltInElementNames[EngineNode::kBuiltIns];
