/*
 * Manages a generator's life cycle, edits its shape library, classifies its transfer curve and
 * works out its tempo-synced phase and its place in the GUI. Both constructors start from reset,
 * which leaves one default shape and a matching current shape, and then put their own content in
 * its place. Two caches depend on the library: the current shape, marked stale by shapeDirty, and
 * the answer of isStatic, held in data.staticKind until it is set back to -1. Code that changes
 * shapes has to invalidate both.
 */
#include "engine/shapes/ShapeGenerator.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/EditableShape.h"

#include <algorithm>
#include <cstring>

const char* const kShapeGeneratorControlLabels[SGC_COUNT] = {
    "In",     "Up", "Down", "Inertia", "Morph", "Rate", "Sync",  "REC",  "Retrig",
    "Resync", "A",  "D",    "S",       "R",     "Trig", "Other", "Proc", "Mixer"};

namespace
{
const float kControlResetValues[SGC_COUNT] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.81f,
                                              0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.1f,
                                              0.5f, 0.2f, 0.0f, 0.0f, 0.0f, 0.5f};

// Cycles per bar of the 25 tempo-synced rates.
const double kSyncCyclesPerBar[25] = {
    0.25, 1.0 / 3.0, 0.4, 0.5, 0.6, 2.0 / 3.0, 0.75, 1.0,  4.0 / 3.0, 1.5,  2.0,  3.0, 4.0,
    5.0,  6.0,       7.0, 8.0, 9.0, 10.0,      11.0, 12.0, 13.0,      14.0, 15.0, 16.0};

float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

ShapeGenerator::ShapeGenerator()
{
    reset();
}

// Deep copy: each shape is duplicated, while links are left empty because they point to other
// generators. Null entries of the source are skipped, so the copy's library can be shorter.
ShapeGenerator::ShapeGenerator(const ShapeGenerator& source)
{
    reset();
    copySettingsFrom(source);
    // Removes the default shape made by reset, and also the staticKind that has just arrived with
    // the source's settings.
    clearLibrary();
    for (const auto& shape : source.library)
        if (shape)
            library.push_back(std::make_unique<Shape>(*shape));
    rebuildMorphTables();
    clearLinks();
    cachedMorphValue = source.cachedMorphValue;
    cachedLibrarySize = source.cachedLibrarySize;
}

ShapeGenerator::~ShapeGenerator()
{
    destroy();
}

void ShapeGenerator::copySettingsFrom(const ShapeGenerator& source)
{
    data = source.data;
    renumbered = source.renumbered;
}

void ShapeGenerator::initFromEditable(const ShapeGenerator& source, const EditableShape& editable)
{
    // Taken first: source may be this generator.
    const ShapeGeneratorData settings = source.data;
    const bool wasRenumbered = source.renumbered;
    const float morphValue = source.cachedMorphValue;
    const int librarySize = source.cachedLibrarySize;
    // The new shape is built before destroy runs, so nothing it is made from can have been freed
    // by then.
    auto shape = std::make_unique<Shape>(editable);

    destroy();
    reset();
    data = settings;
    renumbered = wasRenumbered;
    clearLibrary();
    library.push_back(std::move(shape));
    rebuildMorphTables();
    clearLinks();
    cachedMorphValue = morphValue;
    cachedLibrarySize = librarySize;
}

// Unlike reset, this leaves the library empty and currentShape null, so the generator has no shape
// until one is put back.
void ShapeGenerator::destroy()
{
    clearLinks();
    currentShape.reset();
    pendingShape.reset();
    library.clear();
    morphFrom.clear();
    morphTo.clear();
}

// The library and the control positions are set before computeCurrentShape runs at the end, since
// the current shape is derived from them.
void ShapeGenerator::reset()
{
    library.clear();
    morphFrom.clear();
    morphTo.clear();
    clearLinks();
    currentShape.reset();
    pendingShape.reset();
    renumbered = false;
    library.push_back(std::make_unique<Shape>(Shape::makeDefault()));

    // Zeroes the whole record first. The assignments below cover the fields whose start value is
    // not zero, with -1 mostly standing for no link, no index or not yet known.
    data = ShapeGeneratorData{};
    ShapeGeneratorData& d = data;
    d.phaseOutBuffer = -1;
    d.phaseInBuffer = -1;
    d.SG_MODE = 1;
    d.publishedCurrentIn = -1.0f;
    d.publishedCurrentOut = -1.0f;
    d.publishedFollowOut = -1.0f;
    d.staticKind = -1;
    for (int& v : d.SG_VPG)
        v = -1;
    d.paramMapIndex = -1;
    d.publishIndex = -1;
    d.labelKind = -1;
    d.labelValue = -1.0f;
    d.viewSlotA = -1;
    d.viewSlotB = -1;
    d.CONNECTED_TO_PARENT_SG = -1;
    d.CONNECTED_TO_PARENT_LV = -1;
    d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = -1;
    d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV = -1;
    d.CONNECTED_TO_CHILD_FX_LABEL_LV = -1;
    d.CONNECTED_TO_CHILD_FX_LABEL_FX = -1;
    d.CONNECTED_TO_CHILD_FX_LABEL_SG = -1;
    d.labelVisible = true;
    d.masterPeriod = 64;
    d.SG_GUI_W = 0.1f;
    d.SG_GUI_H = 1.0f;
    d.SG_MASTER_GUI_X = -1.0f;
    d.SG_MASTER_GUI_W = 0.1f;
    d.SG_MASTER_GUI_H = 1.0f;
    d.SG_MASTER_FINAL_LABEL_X = 0.5f;
    d.SG_MASTER_FINAL_LABEL_Y = 0.5f;
    d.SG_MASTER_FINAL_LABEL_HSIZE = 0.25f;
    d.SG_MASTER_FINAL_UNIT_X = 0.5f;
    d.SG_MASTER_FINAL_UNIT_Y = 0.5f;
    d.SG_MASTER_FINAL_UNIT_HSIZE = 0.25f;
    d.sampleRate = 44100.0;
    d.blockSize = 64;
    d.SG_SYNC_BAR_IN_SECOND = 4.0;
    // One cycle per second at 44100 samples per second, as phaseStep counts cycles per sample.
    d.phaseStep = 1.0 / 44100.0;
    d.SG_STICK_SECOND_LFO_TO_HOST = true;
    d.SG_GRID_XY_LINK = 1;
    d.SG_GRID_X = 16;
    d.SG_GRID_Y = 16;
    d.SG_GUI_SHOWS_AS_FORCED = -1;
    d.SG_SHAPE_MORPH_MODE = 1;
    d.randomAmplitude = 1.0f;
    d.randomCountdown = -1;
    d.randomState = -1;
    d.morphMenuIndex = -2;
    resetPositions();

    currentShape = computeCurrentShape();
    currentShape->spare[Shape::kFreshnessWord] = 1.0f;
    shapeDirty = false;
    // These two record what currentShape was built from, so that it counts as current until the
    // Morph value or the library size differs.
    cachedMorphValue = data.SGC_GUI_FOLLOW_OUT[SGC_MORPH];
    cachedLibrarySize = 1;
}

void ShapeGenerator::resetPositions()
{
    for (int m = 0; m < SGC_COUNT; ++m)
    {
        data.SGC_GUI_CURRENT_IN[m] = kControlResetValues[m];
        data.SGC_GUI_CURRENT_OUT[m] = data.SGC_GUI_CURRENT_IN[m];
        data.SGC_GUI_FOLLOW_OUT[m] = data.SGC_GUI_CURRENT_IN[m];
        data.SGC_P[m] = -1;
    }
}

// Takes ownership of shape; a null one is ignored and leaves the library as it was. An index
// outside the library is clamped: with three shapes, 7 replaces entry 2 and -5 replaces entry 0.
void ShapeGenerator::replaceShape(std::unique_ptr<Shape> shape, int index)
{
    if (!shape)
        return;
    if (library.empty())
    {
        // Nothing to replace: the shape becomes the library's only entry.
        library.push_back(std::move(shape));
    }
    else
    {
        const int last = getLibrarySize() - 1;
        index = index < 0 ? 0 : (index > last ? last : index);
        library[static_cast<size_t>(index)] = std::move(shape);
    }
    shapeDirty = true;
    data.staticKind = -1;
    reserveCurrentShape();
}

void ShapeGenerator::appendShape(std::unique_ptr<Shape> shape)
{
    if (!shape)
        return;
    library.push_back(std::move(shape));
    shapeDirty = true;
    data.staticKind = -1;
    reserveCurrentShape();
}

// Only pointers change hands, which is why nothing is allocated or freed. Settings and links stay
// with their generators. The swapped-in current shape serves as storage, so shapeDirty is set to
// have its content computed anew.
void ShapeGenerator::takeLibraryFrom(ShapeGenerator& prepared) noexcept
{
    library.swap(prepared.library);
    morphFrom.swap(prepared.morphFrom);
    morphTo.swap(prepared.morphTo);
    // The prepared current shape has room for the largest shape of the new library.
    currentShape.swap(prepared.currentShape);
    shapeDirty = true;
    data.staticKind = -1;
}

void ShapeGenerator::clearLibrary()
{
    library.clear();
    data.staticKind = -1;
}

// Gives a new shape in every case, a default one if the library is empty or its first entry is
// null, so callers need no null test.
std::unique_ptr<Shape> ShapeGenerator::copyFirstShape() const
{
    if (library.empty() || !library.front())
        return std::make_unique<Shape>(Shape::makeDefault());
    return std::make_unique<Shape>(*library.front());
}

void ShapeGenerator::addChildLink(int level, int fx, int sg, int controlIndex, float guiX,
                                  bool primary)
{
    auto link = std::make_unique<ChildLink>();
    link->level = level;
    link->fx = fx;
    link->sg = sg;
    link->guiX = guiX;
    link->primary = primary;
    link->controlIndex = controlIndex;
    childLinks.push_back(std::move(link));
}

void ShapeGenerator::clearLinks()
{
    childLinks.clear();
    descendantLeaves.clear();
    parentChainLeaves.clear();
}

// True when the generator hands its input on unchanged: transfer mode, no slides or inertia, no
// GUI-follow child and a single segment with exactly the values tested last. A negative ID_LV
// counts as neutral without further tests.
bool ShapeGenerator::isNeutral() const
{
    if (data.ID_LV < 0)
        return true;
    if (data.SG_MODE != 0 || library.size() != 1)
        return false;
    if (data.SGC_GUI_CURRENT_IN[SGC_UP] > 0.0f || data.SGC_GUI_CURRENT_IN[SGC_DOWN] > 0.0f ||
        data.SGC_GUI_CURRENT_IN[SGC_INERTIA] > 0.0f)
        return false;
    if (data.CONNECTED_TO_CHILD_GUI_FOLLOW_SG != -1)
        return false;
    const Shape* s = library.front().get();
    if (s == nullptr || s->getNumSegments() != 1)
        return false;
    const ShapeSegment& g = s->segments.front();
    return g.y0 == 0.0f && g.y1 == 1.0f && g.cy == 0.5f && g.cx == 0.5f;
}

// Sorts the curve into a few fixed forms and keeps the answer: 0 is the general case, 1 the
// straight rise from 0 to 1, 2 its inverse, 4 to 6 constants at 0, 1 and 0.5. Code that changes
// anything tested here must set staticKind to -1, or the old answer stays.
int ShapeGenerator::isStatic()
{
    if (data.staticKind != -1)
        return data.staticKind;
    int kind = 0;
    if (data.ID_LV < 0)
    {
        kind = 1;
    }
    else
    {
        bool trivial = data.SG_MODE == 0;
        if (data.SG_IS_MASTER && data.SG_GUI_SHOWS_AS > 3)
            trivial = false;
        if (data.SG_IS_CONNECTED_TO_MASTER && data.SG_GUI_SHOWS_AS > 3)
            trivial = false;
        // Null unless the library holds exactly one shape. The test below then clears trivial,
        // which keeps the dereference of s further down from meeting a null pointer.
        const Shape* s = library.size() == 1 ? library.front().get() : nullptr;
        if (s == nullptr || s->ST != 0.0f || s->SP != 1.0f || s->getNumSegments() != 1)
            trivial = false;
        if (trivial)
        {
            const ShapeSegment& g = s->segments.front();
            if (g.cx != g.cy || g.x0 != 0.0f || g.x1 != 1.0f)
                trivial = false;
            else if (g.y0 == 0.0f && g.y1 == 1.0f)
                kind = 1;
            else if (g.y0 == 1.0f && g.y1 == 0.0f)
                kind = 2;
            else if (g.y0 == 0.0f && g.y1 == 0.5f)
                kind = 3;
            else if (g.y0 == 0.0f && g.y1 == 0.0f)
                kind = 4;
            else if (g.y0 == 1.0f && g.y1 == 1.0f)
                kind = 5;
            else if (g.y0 == 0.5f && g.y1 == 0.5f)
                kind = 6;
        }
    }
    data.staticKind = kind;
    return kind;
}

int ShapeGenerator::getSyncKind() const
{
    switch (data.SG_SYNC)
    {
    case 0:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return 7;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

// Unit 0 leaves the phase alone, unit 2 locks it to the host position, and the other units restart
// it at zero. For 4/4 at 120 bpm a bar lasts 2 seconds; at one cycle per bar and 44100 Hz the step
// is 1/88200, and ppqPosition 6 gives phase 1.5.
void ShapeGenerator::updateSyncRate(float rate, const juce::AudioPlayHead::CurrentPositionInfo& pos,
                                    double sampleRate)
{
    if (data.SG_SYNC == 0)
        return;
    if (data.SG_SYNC != 2)
    {
        data.phase = 0.0;
        data.basePhase = 0.0;
        return;
    }
    const double n = pos.timeSigNumerator > 0 ? pos.timeSigNumerator : 4;
    // The lower limit keeps the divisions below finite when the host reports a tempo of zero: in
    // 4/4 the bar then lasts 48 seconds.
    const double tempo = juce::jlimit(5.0, 10000.0, n * pos.bpm * 0.25);
    const double cycles = kSyncCyclesPerBar[quantizeChoiceIndex(rate, 25)];
    data.SG_SYNC_BAR_IN_SECOND = 1.0 / (tempo / 60.0 / n);
    data.phaseStep = cycles / (data.SG_SYNC_BAR_IN_SECOND * sampleRate);
    // The phase is not wrapped here: it counts cycles from the host's zero position, so its whole
    // part can be large or negative.
    data.phase = pos.ppqPosition / n * cycles;
    data.basePhase = data.phase;
}

void ShapeGenerator::stepBack()
{
    data.SG_GUI_X = clamp01(data.SG_GUI_X - data.SG_GUI_W);
}

float ShapeGenerator::stepForward()
{
    data.SG_GUI_X = data.SG_GUI_X + data.SG_GUI_W;
    return data.SG_GUI_X;
}

void ShapeGenerator::placeRelativeTo(const ShapeGenerator& other, int kind, float aspect)
{
    copyGuiRect(other);
    if (kind >= 0 && kind <= 2)
    {
        data.SG_GUI_W = data.SG_GUI_H / aspect;
        for (int i = 0; i < kind + 1; ++i)
            stepBack();
    }
    else if (kind >= 3 && kind <= 10)
    {
        stepForward();
        data.SG_GUI_W = data.SG_GUI_H / aspect;
        for (int i = 0; i < kind - 3; ++i)
            stepForward();
    }
}

void ShapeGenerator::copyGuiRect(const ShapeGenerator& other)
{
    data.SG_GUI_X = other.data.SG_GUI_X;
    data.SG_GUI_Y = other.data.SG_GUI_Y;
    data.SG_GUI_W = other.data.SG_GUI_W;
    data.SG_GUI_H = other.data.SG_GUI_H;
}

void ShapeGenerator::copyAddress(const ShapeGenerator& other)
{
    copyNodeAddress(other);
    data.ID_SG = other.data.ID_SG;
}

void ShapeGenerator::copyNodeAddress(const ShapeGenerator& other)
{
    data.ID_RK = other.data.ID_RK;
    data.ID_LV = other.data.ID_LV;
    data.ID_FX = other.data.ID_FX;
}

// Only raises a flag, and only in mode 1; the engine's updateTiming acts on it and clears it when
// the generator is in tempo sync.
void ShapeGenerator::requestResync()
{
    if (data.SG_MODE == 1)
        data.resyncRequest = true;
}

void ShapeGenerator::setSampleRate(double rate)
{
    if (data.sampleRate != rate)
        data.sampleRate = rate;
    data.blockSize = 64;
}
