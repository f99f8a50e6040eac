#pragma once

#include "engine/shapes/EditSnapshot.h"
#include "engine/shapes/RateUnits.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class BackgroundWorker;
class CurveTable;
class Shape;
class ShapeGenerator;
struct RecordingBuild;
struct ShapeGeneratorData;

using EngineTransport = juce::AudioPlayHead::CurrentPositionInfo;

// Audio-rate state of one shape generator: turns its settings into a 64-sample
// value block per sub-block. Engines without a generator are knob engines, each
// holding one sub-control value. Links between engines are plain pointers; the
// engine node owns every engine.
//
// What the audio thread may not do itself (build a recorded shape, make the echo
// buffer) goes to the processor's background worker, when the engine has one
// (engine/worker/BackgroundWorker.h); the engine collects the results in a later
// sub-block, and abandons what still travels when it is destroyed.
class alignas(64) ShapeGeneratorEngine
{
public:
    static constexpr int kSlots = 18;
    static constexpr int kMaxBlock = 64;
    static constexpr int kBlockValues = kMaxBlock + 1; // one sample of look-ahead
    static constexpr int kTriggerWords = 67;
    static constexpr int kTriggerOrWord = 66;
    static constexpr int kRecCells = 512;
    static constexpr int kDelayLength = 192000;
    // Longest chain of parent and slot links that connect follows.
    static constexpr int kMaxChainDepth = 32;

    ShapeGeneratorEngine();
    ~ShapeGeneratorEngine();
    ShapeGeneratorEngine(const ShapeGeneratorEngine&) = delete;
    ShapeGeneratorEngine& operator=(const ShapeGeneratorEngine&) = delete;

    void init(CurveTable* table);
    void bind(ShapeGenerator* gen, CurveTable* table);
    // Moves a bound and connected engine over to gen, a generator with the same settings as the
    // one it was bound to (a copy it was connected on elsewhere), taking gen's positions.
    // Allocates nothing.
    void rebindGenerator(ShapeGenerator* gen) noexcept;
    void initKnob(float value, CurveTable* table);
    void releaseBuffers();

    CurveTable* getCurveTable() const { return curveTable; }

    // Rates in the units of this engine's generator (tempo sync uses its bar
    // length).
    double rateFromNormalised(float x, int unit) const;
    float normalisedFromRate(double period, int unit) const;
    float convertRate(float x, int fromUnit, int toUnit) const;

    float updateSlideUpCoefficient(ShapeGeneratorData& d, bool selected);
    void updateSlideDownCoefficient(ShapeGeneratorData& d, bool selected);
    void updateInertiaCoefficient(ShapeGeneratorData& d, bool selected);
    // The engine whose output drives child slot m, or null when the slot takes its own value.
    ShapeGeneratorEngine* slotSource(int m, bool selected) const;
    void updateTiming(const std::vector<ShapeGenerator*>& generators,
                      const EngineTransport& transport, ShapeGenerator& gen, bool selected,
                      double barSeconds, bool tempoChanged);

    void process(const EngineTransport& transport, const std::vector<ShapeGenerator*>& generators,
                 const float* left, const float* right, int32_t* triggerFlags, int count,
                 EditSnapshot& snapshot, bool rebuild, double barSeconds, bool tempoChanged);

    // Links this engine's chain. A generator that already has an engine in
    // nodeEngines (the node's own engines, may be null) or in linkedEngines is
    // linked to that one, so that each generator has one engine; engines it creates
    // are appended to linkedEngines, which the caller owns, and share this engine's
    // curve table and worker. editorSlots (18 entries, may be null) receives the
    // shown generator's knob engines; colourTable holds 512 colours (may be null).
    void connect(const std::vector<ShapeGenerator*>& generators, int shownRk, int shownLv,
                 int shownSg, ShapeGeneratorEngine** editorSlots,
                 std::vector<ShapeGeneratorEngine*>& linkedEngines, const int* colourTable,
                 const std::vector<ShapeGeneratorEngine*>* nodeEngines = nullptr);
    bool prepareChain(const std::vector<ShapeGenerator*>& generators, double rate, bool rebuild,
                      double barSeconds, bool tempoChanged);
    void publishPositions(const std::vector<ShapeGenerator*>& generators, int rk, int lv, int sg);
    void restorePositions(const std::vector<ShapeGenerator*>& generators, int rk, int lv, int sg);

    // What prepareChain reads of an engine that has nothing to do fills the first cache line
    // (the engine is aligned to it), the rest of process's prologue the second: a sub-block
    // visits every engine of the tree, and most of them only to find that nothing changed.
    ShapeGenerator* generator = nullptr;
    ShapeGeneratorEngine* parent = nullptr;
    double sampleRate = 44100.0;
    int varies = 0;
    float in = 0.0f;
    float out = 0.0f;
    float follow = 0.0f;
    bool useKnob[kSlots] = {};
    bool processed = false;
    bool active = true;
    // Non-null slotEngines in slot order; rebuilt after releaseBuffers.
    bool childListPresent = false;
    int8_t childCount = 0;
    float workIn = 0.0f;
    float workOut = 0.0f;
    float workFollow = 0.0f;
    float slewStep = static_cast<float>(50.0 / 44100.0);
    ShapeGeneratorEngine* slotEngines[kSlots] = {};
    ShapeGeneratorEngine* childList[kSlots] = {};
    int childSlots[kSlots] = {};
    ShapeGeneratorEngine* knobEngines[kSlots] = {};
    ShapeGeneratorEngine* owner = nullptr;
    CurveTable* curveTable = nullptr;
    float block[kBlockValues] = {};
    float lastPhase = 1.0f;
    int pendingTriggers = 0;
    float lastValue = 0.5f;
    float lastSpeed = 1.0f;
    float slideUp = 1.0f;
    float slideDown = 1.0f;
    float inertia = 1.0f;
    float velocity = 0.0f;
    float recValue = 0.0f;
    int recCountdown = -1;
    bool recHold = false;
    bool recFromOwner = false;
    std::unique_ptr<float[]> recBuffer;
    int recLast = 0;
    int recStart = 0;
    std::unique_ptr<float[]> delayBuffer;
    FloatRing delayRing;
    float cachedSlideUp = -1.0f;
    float cachedSlideDown = -1.0f;
    float cachedInertia = -1.0f;
    float cachedRate = -1.0f;
    float cachedSync = -1.0f;
    float lastRetrig = -1.0f;
    float lastResync = -1.0f;
    float lookAhead = 0.0f;
    bool lastPlaying = false;
    int lastSegment = -1;
    int lastGridCell = -1;
    int lastStep = -1;
    float lastRetrigLevel = 2.0f;

    // Background work. The recording's build record is made with the engine's REC link and
    // is here while it is home; while it travels (recordingTicket) the engine never touches
    // it. Tickets are the worker's; -1 for none.
    BackgroundWorker* worker = nullptr;
    std::unique_ptr<RecordingBuild> recording;
    int32_t recordingTicket = -1;
    bool recordingReady = false;   // a build came back and waits to be applied
    bool buildWanted = false;      // a recording ended and its build has not left yet
    bool buildCellsCopied = false; // that recording's cells are in the build record
    int32_t echoTicket = -1;       // the echo buffer on its way
    // Each engine draws from generators of its own: instances on other threads share nothing.
    // Seeded when a generator is bound (knob engines never draw).
    juce::Random noise{0};      // combination mode 17
    juce::Random beatRandom{0}; // combination mode 27, restarted from a beat
    bool beatRandomStarted = false;

private:
    void setDefaults();
    bool isShown(const EditSnapshot& snapshot) const;
    void publishFull(ShapeGeneratorData& d, EditSnapshot& snapshot) const;
    void publishPositionsOnly(EditSnapshot& snapshot) const;
    void storePositions(ShapeGeneratorData& d) const;
    ShapeGeneratorEngine* slotEngine(int m) const;
    float slotFollow(const ShapeGeneratorData& d, int m) const;
    void setSampleRate(double rate)
    {
        if (rate != sampleRate && rate > 2000.0)
        {
            sampleRate = rate;
            slewStep = static_cast<float>(50.0 / rate);
        }
    }

    void processKnob(int count);
    void runKnobEngines(int count, bool selected);
    bool anyKnobInUse() const;
    bool knobsMoving() const;

    void connectChain(const std::vector<ShapeGenerator*>& generators, int shownRk, int shownLv,
                      int shownSg, ShapeGeneratorEngine** editorSlots,
                      std::vector<ShapeGeneratorEngine*>& linkedEngines, const int* colourTable,
                      const std::vector<ShapeGeneratorEngine*>* nodeEngines,
                      const ShapeGenerator** path, int depth);
    ShapeGeneratorEngine* findOrBindEngine(ShapeGenerator* g,
                                           std::vector<ShapeGeneratorEngine*>& linkedEngines,
                                           const std::vector<ShapeGeneratorEngine*>* nodeEngines);

    float shapeValue(Shape* shape, int kind, float x, bool wrap, float st, float sp);
    void followerStep(float target, bool constantWithoutSource);
    void runTransfer(EditSnapshot& snapshot, bool selected, int count);
    void runCopy();
    void runLfo(const EngineTransport& transport, const std::vector<ShapeGenerator*>& generators,
                int32_t* triggerFlags, int count, EditSnapshot& snapshot, bool selected,
                int procMode);
    void raiseTrigger(int32_t* triggerFlags, int j, int count, int bits);
    void detectTriggers(ShapeGeneratorData& d, const Shape& shape, float x, int seg,
                        double gridScale, int32_t* triggerFlags, int j, int count);
    void updateMasterMeter(ShapeGeneratorData& d, const EngineTransport& transport,
                           const std::vector<ShapeGenerator*>& generators, float blockStartIn,
                           int count);
    // Block loop steps (inline, ShapeGeneratorEngineSteps.h). Sample j of a block of count + 1
    // (the last one read ahead): block[j] takes workOut, sample count - 1 also sets in, out and
    // follow; then both phases advance by one sample.
    void takeBlockSample(ShapeGeneratorData& d, int j, int count, double step);
    // After such a block: both phases back to its sample count, then wrapped.
    static void endBlockPhases(ShapeGeneratorData& d, double step);
    // Both phases within 0 .. 1000 again.
    static void wrapPhases(ShapeGeneratorData& d);

    // Recording into the shape library (ShapeGeneratorEngineRecording.cpp); returns true
    // while it produces the block itself.
    bool runRecording(ShapeGeneratorData& d, float st, float sp, ShapeGeneratorEngine* shaper,
                      EditSnapshot& snapshot, bool selected, int count);
    float recordingPosition(double phase, float st, ShapeGeneratorEngine* shaper) const;
    void monitorRecording(ShapeGeneratorData& d, const ShapeGeneratorEngine& source, float st,
                          float sp, ShapeGeneratorEngine* shaper, int count);
    void requestRecordedShape();
    void postRecordedShape();
    void applyRecordedShape(const std::vector<ShapeGenerator*>& generators);
    void makeRecordingBuild();
    bool sendRecording(int kind, int64_t argument);
    void collectRecording();

    // Combination of the block with a second signal (ShapeGeneratorEngineCombination.cpp).
    void applyCombination(int procMode, const EngineTransport& transport, const float* left,
                          const float* right, int count);
    void runBeatRandom(const EngineTransport& transport, ShapeGeneratorData& d, int count);
    void runEcho(int count);
    void fetchEchoBuffer();
};

// First generator of the list with this address, or null.
ShapeGenerator* findShapeGeneratorByAddress(int rk, int lv, int fx, int sg,
                                            const std::vector<ShapeGenerator*>& generators);
bool hasSlotLinks(const ShapeGenerator& gen);
