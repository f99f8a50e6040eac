#pragma once

#include "engine/shapes/Shape.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class EditableShape;

// Slots of SG_VPG.
enum
{
    VEXO_VPG_VST = 0,
    VEXO_VPG_PRESET = 1,
    VEXO_VPG_GROUP = 2,
    VEXO_VPG_LOCK = 3,
    VEXO_VPG_COUNT = 4
};

// The 18 sub-controls of a generator.
enum ShapeGeneratorControl
{
    SGC_IN = 0,
    SGC_UP,
    SGC_DOWN,
    SGC_INERTIA,
    SGC_MORPH,
    SGC_RATE,
    SGC_SYNC,
    SGC_REC,
    SGC_RETRIG,
    SGC_RESYNC,
    SGC_A,
    SGC_D,
    SGC_S,
    SGC_R,
    SGC_TRIG,
    SGC_OTHER,
    SGC_PROC,
    SGC_MIXER,
    SGC_COUNT
};

extern const char* const kShapeGeneratorControlLabels[SGC_COUNT];

constexpr int kGeneratorTextSize = 128;
constexpr int kGeneratorColours = 13;
constexpr int kGeneratorDisplayParams = 64;
constexpr int kGeneratorGroups = 4;

// Every setting and working value of a generator. A plain record, copied as one block: no
// pointers, zero-filled on creation, then set by ShapeGenerator::reset. Settings that travel in
// XML carry their long key as name.
struct ShapeGeneratorData
{
    int ID_RK;
    int ID_LV;
    int ID_FX;
    int ID_SG;
    char SG_NAME[kGeneratorTextSize];
    char SG_FINAL_LABEL[kGeneratorTextSize];
    int phaseOutBuffer;
    int phaseInBuffer;
    int SG_MODE;
    float SG_GUI_POS_CURRENT_IN;
    float SG_GUI_POS_CURRENT_OUT;
    float SG_GUI_POS_FOLLOW_OUT;
    float publishedCurrentIn;
    float publishedCurrentOut;
    float publishedFollowOut;
    float SG_GUI_POS_DEFAULT;
    bool positionsChanged;
    bool shapeChanged;
    int staticKind;
    bool SG_IS_MASTER;
    bool SG_IS_CONNECTED_TO_MASTER;
    int SG_VPG[VEXO_VPG_COUNT];
    int paramMapIndex;
    int publishIndex;
    int labelKind;
    float labelValue;
    int labelRepeats;
    int viewSlotA;
    int viewSlotB;
    int CONNECTED_TO_PARENT_SG;
    int CONNECTED_TO_PARENT_LV;
    int CONNECTED_TO_CHILD_GUI_FOLLOW_SG;
    int CONNECTED_TO_CHILD_GUI_FOLLOW_LV;
    int CONNECTED_TO_CHILD_FX_LABEL_LV;
    int CONNECTED_TO_CHILD_FX_LABEL_FX;
    int CONNECTED_TO_CHILD_FX_LABEL_SG;
    int SG_COLOR[kGeneratorColours];
    int SG_COLOR_DEFAULT;
    float FFX_PARAM[kGeneratorDisplayParams];
    bool FFX_GROUP[kGeneratorGroups];
    bool excluded;
    bool labelVisible;
    bool labelChanged;
    // The input position at each of the last two master-link updates, in [0, 1]: the x of the
    // main view's run points, so a fraction, never truncated to a whole number.
    float masterIn[2];
    float masterFollow[2];
    float masterLevel[2];
    int masterIndex;
    bool recActive;
    bool viewFlag;
    int masterCounter;
    int masterPeriod;
    bool eventPending;
    bool gestureActive;
    bool SG_GENERATES_VEXO_TRIGS;
    float SG_GUI_X;
    float SG_GUI_Y;
    float SG_GUI_W;
    float SG_GUI_H;
    float SG_MASTER_GUI_X;
    float SG_MASTER_GUI_Y;
    float SG_MASTER_GUI_W;
    float SG_MASTER_GUI_H;
    float SG_MASTER_FINAL_LABEL_X;
    float SG_MASTER_FINAL_LABEL_Y;
    float SG_MASTER_FINAL_LABEL_HSIZE;
    float SG_MASTER_FINAL_LABEL_FONT;
    float SG_MASTER_FINAL_UNIT_X;
    float SG_MASTER_FINAL_UNIT_Y;
    float SG_MASTER_FINAL_UNIT_HSIZE;
    float SG_MASTER_FINAL_UNIT_FONT;
    bool unitFlagA;
    bool unitFlagB;
    double sampleRate;
    int blockSize;
    int SG_SYNC;
    int SG_SYNC_PARENT;
    double SG_SYNC_BAR_IN_SECOND;
    double phase;
    double basePhase;
    double phaseStep;
    bool SG_STICK_SECOND_LFO_TO_HOST;
    bool resyncRequest;
    bool retrigArmed;
    int SG_GRID_XY_LINK;
    int SG_GRID_X;
    int SG_GRID_Y;
    int SG_GRID_SNAP;
    int SG_PENCIL_MODE;
    int SG_GUI_SHOWS_AS;
    int SG_GUI_SHOWS_IS;
    int SG_GUI_SHOWS_AS_FORCED;
    float SGC_GUI_CURRENT_IN[SGC_COUNT];
    float SGC_GUI_CURRENT_OUT[SGC_COUNT];
    float SGC_GUI_FOLLOW_OUT[SGC_COUNT];
    int SGC_P[SGC_COUNT];
    int SG_SHAPE_MORPH_MODE;
    int unitValues[4];
    int SG_UNIT;
    float METAFLOAT;
    int METAINT;
    bool METABOOL;
    float randomValue;
    float randomSegmentLength;
    float randomAmplitude;
    float randomCounter;
    float randomOffset;
    bool randomWasPlaying;
    std::int64_t randomLastBeat;
    int randomCountdown;
    std::int64_t randomState;
    int morphMenuIndex;
};

static_assert(std::is_trivially_copyable<ShapeGeneratorData>::value,
              "the settings record is copied as one block");

// A generator linked under another (filled by the engine node).
struct ChildLink
{
    int level = 0;
    int fx = 0;
    int sg = 0;
    float guiX = 0.0f;
    bool primary = false;
    int controlIndex = -1; // -1: linked through CONNECTED_TO_PARENT_SG/LV
};

// A curve-driven modulation source: its settings, its library of shapes laid out along the
// Morph control, the morph pairs between neighbouring shapes and the current shape.
class alignas(64) ShapeGenerator
{
public:
    using ShapeList = std::vector<std::unique_ptr<Shape>>;

    ShapeGenerator();
    ShapeGenerator(const ShapeGenerator& source);
    ShapeGenerator& operator=(const ShapeGenerator&) = delete;
    ~ShapeGenerator();

    void reset();
    // A copy of source's settings whose library is the single shape made from editable.
    void initFromEditable(const ShapeGenerator& source, const EditableShape& editable);
    // Frees everything the generator owns; the object stays safe to destroy.
    void destroy();

    // Stores shape at index (clamped to the library); appends it to an empty library.
    void replaceShape(std::unique_ptr<Shape> shape, int index);
    void clearLibrary();
    std::unique_ptr<Shape> copyFirstShape() const;
    // Takes the library, morph tables and current shape prepared in `prepared` and leaves its own
    // there, to be freed with it on another thread. Allocates and frees nothing.
    void takeLibraryFrom(ShapeGenerator& prepared) noexcept;
    int getLibrarySize() const { return static_cast<int>(library.size()); }
    void appendShape(std::unique_ptr<Shape> shape);

    // Morphing and the current shape.
    void rebuildMorphTables();
    void buildMorphTableAt(const Shape& a, const Shape& b, int k);
    std::unique_ptr<Shape> buildMorphedShape(int i, int j, float t, int mode) const;
    std::unique_ptr<Shape> computeCurrentShape() const;
    // As computeCurrentShape, into an existing shape whose storage is reused.
    void computeCurrentShapeInto(Shape& out) const;
    // The cached current shape (owned by the generator), rebuilt when the Morph value, the
    // library size or the dirty flag changed.
    Shape& getCurrentShape(bool& changed, bool force);

    void addChildLink(int level, int fx, int sg, int controlIndex, float guiX, bool primary);
    void clearLinks();

    bool isNeutral() const;
    int isStatic();
    int getSyncKind() const;
    void updateSyncRate(float rate, const juce::AudioPlayHead::CurrentPositionInfo& pos,
                        double sampleRate);
    void resetPositions();
    void placeRelativeTo(const ShapeGenerator& other, int kind, float aspect);
    void stepBack();
    float stepForward();
    int getSyncMode() const { return data.SG_SYNC; }
    void copyGuiRect(const ShapeGenerator& other);
    void copyAddress(const ShapeGenerator& other);
    void copyNodeAddress(const ShapeGenerator& other);
    void requestResync();
    void setSampleRate(double rate);

    // XML forms.
    void readDefinitionXml(const juce::XmlElement* element, bool shortTags);
    void writePresetXml(juce::XmlElement& element, bool includeShapes) const;
    // readPresetValues, then takePresetRead.
    void readPresetXml(const juce::XmlElement* element, bool shortTags);
    void writeLibraryXml(juce::XmlElement& parent) const;
    bool readLibraryXml(const juce::XmlElement* element);
    // The shapes of an "all_shapes" element as readLibraryXml reads them, appended to out; false
    // when a shape is missing or unreadable (the ones before it are kept). At most
    // kMaxLibraryShapes are read: the editor can show and edit no more.
    static bool readLibraryShapes(const juce::XmlElement& element, ShapeList& out);
    static constexpr int kMaxLibraryShapes = 10;

    // What a preset element sets in a generator, read in full beforehand: its shapes, their
    // morph tables and the room of the current shape are made here, so that taking it in
    // allocates and frees nothing. What the generator gives up for it is left in the record,
    // whose owner frees it later. The library a follower of the master takes (a single straight
    // line) is made too, since which one applies is the generator's to say when it is taken.
    struct PresetRead
    {
        float posIn = 0.0f;
        float posOut = 0.0f;
        float posFollow = 0.0f;
        bool hasShape = true;
        int gridXYLink = 1;
        int gridX = 16;
        int gridY = 16;
        int gridSnap = 0;
        int pencilMode = 0;
        int morphMode = 1;
        bool hasMorph = false; // the element says where the Morph knob stands
        float morph = 0.0f;
        bool hasLibrary = false; // the element holds "all_shapes"
        ShapeList library, morphFrom, morphTo;
        std::unique_ptr<Shape> current;
        ShapeList followerLibrary, followerMorphFrom, followerMorphTo;
        std::unique_ptr<Shape> followerCurrent;
        float metaFloat = 0.0f;
        int metaInt = -1;
        bool metaBool = false;
    };
    static std::unique_ptr<PresetRead> readPresetValues(const juce::XmlElement& element,
                                                        bool shortTags);
    // Takes the values in, swapping the shape lists; the cached static kind is cleared.
    void takePresetRead(PresetRead& read) noexcept;
    bool writeShapeXml(juce::XmlElement& parent, int index, const juce::String& tag) const;

    // Shape files (ShapeFiles.cpp; the readers are in ShapeFiles.h). Message thread, on the
    // editor's generators. A file is written beside its target and moved over it when complete,
    // so a failed export leaves what was there and no reader meets half a file; false when
    // nothing was written.
    bool exportShape(const juce::File& file, int index) const;
    // The library shape nearest to the Morph knob itself (not to its followed value).
    bool exportCurrentShape(const juce::File& file) const;
    bool copyShapeToClipboard(const juce::File& shapesFolder, int index) const;
    bool copyCurrentShapeToClipboard(const juce::File& shapesFolder) const;

    // What getCurrentShape reads on every sub-block comes first, in the same cache line as the
    // start of the settings.
    ShapeList library;
    std::unique_ptr<Shape> currentShape;
    float cachedMorphValue = 0.0f;
    int cachedLibrarySize = 0;
    bool shapeDirty = false;
    // Gate holder: another thread copies the library for an edit; nothing swaps a shape of it
    // in meanwhile (a recorded shape waits for its next build).
    bool libraryLent = false;
    bool renumbered = false;
    ShapeGeneratorData data{};
    ShapeList morphFrom;
    ShapeList morphTo;
    std::vector<std::unique_ptr<ChildLink>> childLinks;
    std::vector<ShapeGenerator*> descendantLeaves;
    std::vector<ShapeGenerator*> parentChainLeaves;
    std::unique_ptr<Shape> pendingShape;

private:
    void copySettingsFrom(const ShapeGenerator& source);
    bool buildMorphedShapeInto(Shape& out, int i, int j, float t, int mode) const;
    void reserveCurrentShape();
};

// The eased fraction of morph mode 1.
float easeMorphFraction(float t);

// A shape re-expressed with the segment count of b, from its own breakpoints (a has fewer
// segments than b).
std::unique_ptr<Shape> buildMorphTable(const Shape& a, const Shape& b);
// The morph pair between neighbouring library shapes a and b: both with the larger segment
// count.
void makeMorphPair(const Shape& a, const Shape& b, std::unique_ptr<Shape>& from,
                   std::unique_ptr<Shape>& to);

// XML helpers shared with the shape files.
double readScaledDoubleAttribute(bool shortTags, const juce::XmlElement* element,
                                 const juce::String& longKey, const juce::String& shortTag,
                                 double defaultValue, int decimals);
// Null for a missing or broken shape, and for one of more than kMaxShapeSegments segments: far
// more than the editor, the recorder or the resampler make, and the bound of what matching two
// shapes' breakpoints costs.
std::unique_ptr<Shape> readShapeXml(const juce::XmlElement* element);
constexpr int kMaxShapeSegments = 4096;
bool writeSegmentXml(juce::XmlElement& parent, const std::vector<ShapeSegment>& segments, int index,
                     const juce::String& tag);
// Every coordinate within [0, 1], a value that is not a number taking the attribute's default:
// the engine reads shapes as gains and positions.
ShapeSegment readSegmentXml(const juce::XmlElement& element);
