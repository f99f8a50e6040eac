#pragma once

#include "engine/modules/ModuleContract.h"
#include "engine/modules/VarFft.h"
#include "engine/worker/BackgroundWorker.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

struct ExportPlaces;
struct YrxRecorderWork;

// One slot of the recorder's list: a range of the tape and the keys a reorder sorts it by.
struct YrxSlot
{
    int32_t sourceIndex = -1; // used while the list is rewritten: the slot that moves here
    int32_t start = 0;        // first tape frame of the take
    int32_t end = 0;          // tape frame after the last one
    int32_t length = 0;       // end - start, set when the take closes
    bool used = false;        // holds a take, or is the prepared target
    bool selected = false;
    float peak = 0.0f;
    float loudness = 0.0f;
    int32_t lengthKey = 0;
    float date = 0.0f;
    float pitch = 0.0f; // Hz; 0 = not analysed
    int32_t note = 0;   // 0..127
    int32_t keyValid = 0;

    void reset(int32_t position)
    {
        *this = YrxSlot();
        note = position;
    }
};

// Effect type 13, "YRX2", the slot recorder. It listens to the signal at its place in the chain
// and cuts it into takes (by level with hysteresis, optionally helped by the spectral flux of
// short FFTs, or by the "Record" switch in loop-record mode) on a ten-minute tape; each take is a
// slot of a list of 128. Edges of its switches act on the list: select, normalise, delete,
// reorder by peak, loudness, length, date or note, export as WAV or AIFF files. The signal passes
// through (left on both channels unless "Export Stereo"), with the two-segment wet/dry law and
// the on/off fade.
//
// Threads. The tape (26,460,000 stereo frames) is made at construction from zeroed pages, so only
// what is recorded costs memory. Detection, the tape writes and every list operation run in the
// block; what reads or writes the frames of closed takes at length (the sort keys, "Normalize",
// "Export", opening the export folder) is a job of the processor's background worker, one at a
// time. Edges that arrive while a job is out wait in order; recording goes on meanwhile, since it
// writes past every closed take. A delete or reorder keeps an open take the target, and it
// closes normally; takes closed while a reorder's keys were computed follow the sorted ones.
//
// The tape belongs to the job record, which the recorder lends to the worker with each job: if
// the recorder goes while a job is out, the worker frees both. Without a worker (a tree that
// runs without a processor) the worker's edges do nothing.
//
// Parameters in unit order: 0 "Record", 1 "Magic Sens", 2 "Record Gate", 3 "Record Trig",
// 4 "Decay", 5 "Reset All", 6 "Select All", 7 "Select None", 8 "Select Inv", 9 "Normalize",
// 10 "Delete", 11 "Export", 12 "Reorder Peak", 13 "Reorder RMS", 14 "Reorder Length",
// 15 "Reorder Date", 16 "Reorder Note", 17 "Reorder Invert", 18 "Loop Record", 19 "Export Aif",
// 20 "Export 24bit", 21 "Export Stereo", 22/23 "LOOP 1/2 BAR" and 24 "Record Slots" (not read),
// 25 "META Meter" (not passed), 26 "Dry/Wet", 27 "On".
class YrxSlotRecorder
{
public:
    static constexpr int32_t kSlots = 128;
    static constexpr int32_t kTapeFrames = 26460000;
    static constexpr int32_t kAnalysisFrames = 256;
    static constexpr int32_t kLastWriteFrame = kTapeFrames - kAnalysisFrames;
    // A take is not closed before it holds this many frames.
    static constexpr int32_t kMinTakeFrames = 257;
    static constexpr int32_t kPitchFftSize = 131072;
    static constexpr int32_t kPitchMaxFrames = 80000;
    static constexpr double kExportCooldownMs = 2000.0;

    // Sort criteria: the parameter indices of the reorder switches.
    enum Criterion : int32_t
    {
        byPeak = 12,
        byRms = 13,
        byLength = 14,
        byDate = 15,
        byNote = 16,
    };

    explicit YrxSlotRecorder(double sampleRate);
    ~YrxSlotRecorder();
    YrxSlotRecorder(const YrxSlotRecorder&) = delete;
    YrxSlotRecorder& operator=(const YrxSlotRecorder&) = delete;

    // Slots, buffers and the note table as at construction (the constructor runs it).
    void init();
    void setSampleRate(double rate);
    // The processor's worker and where exports go; lent where the tree is built. Null worker:
    // the worker's edges do nothing.
    void setServices(BackgroundWorker* worker, const ExportPlaces* places);

    void process(float* left, float* right, bool record, bool magicSens, float gate, float trigger,
                 float decay, bool resetAll, bool selectAll, bool selectNone, bool selectInv,
                 bool normalize, bool deleteSelected, bool exportSlots, bool reorderPeak,
                 bool reorderRms, bool reorderLength, bool reorderDate, bool reorderNote,
                 bool reorderInvert, bool loopRecord, bool exportAif, bool export24bit,
                 bool exportStereo, bool loop1Bar, bool loop2Bar, bool recordSlots,
                 const float* dryWet, int32_t dryWetVaries, bool on, int32_t count);

    // True once after an export failed or the tape could not be made (ReplyId 526).
    bool takeFailureReport();

    // --- the parts, for tests and benchmarks --------------------------------------------------
    // One 256-frame block of take detection and tape writing (the analysis block).
    void analyseBlock();
    float* analysisBlock() { return analysis; } // 256 frames, left and right interleaved
    const YrxSlot& slot(int32_t k) const { return slots[k]; }
    YrxSlot& slotForTest(int32_t k) { return slots[k]; }
    int32_t targetSlot() const { return target; }
    int32_t writePosition() const { return writePos; }
    bool isTakeOpen() const { return takeOpen; }
    bool isCapturing() const { return capturing; }
    bool isExportDone() const { return exportDone; }
    bool hasTape() const { return tape != nullptr; }
    bool isJobOut() const { return jobTicket != BackgroundWorker::kNoTicket; }
    int32_t waitingActions() const { return queueCount; }
    // The tape's frames (left, right interleaved); null when it could not be made.
    const float* tapeFrames() const { return tape; }
    float* tapeFramesForTest() { return tape; }
    // Thresholds as the take detection reads them.
    void setThresholdsForTest(float gate, float trigger, float decay, bool magic, bool stereo);
    static float noteFrequency(int32_t note);
    double getSampleRate() const { return rate; }

    // The measures of a closed take on a tape (frames interleaved), as the worker computes them.
    static float slotPeak(const float* tape, const YrxSlot& s);
    static float slotLoudness(const float* tape, const YrxSlot& s);
    // 1000 times the mean difference between the take and itself one period of f later (the
    // period fractional, in frames); 0 for a take shorter than about two periods.
    static double periodDifference(const float* tape, const YrxSlot& s, double rate, float f);

    // The note name of a note number: "C5" for 60, "A5" for 69, "C10" for 120.
    static juce::String noteName(int32_t note);
    // The dated folder's name for a local time: "YRX 7 Mar-9h5m3".
    static juce::String datedFolderName(const juce::Time& localTime);
    // The file name (without extension) of a slot at a position for a local time.
    static juce::String slotFileName(const YrxSlot& s, int32_t position, const juce::Time& t);

private:
    enum class ActionKind : int32_t
    {
        resetAll,
        selectAll,
        selectNone,
        selectInv,
        normalize,
        deleteSelected,
        exportSlots,
        reorder,
        openFolder,
    };
    struct Action
    {
        ActionKind kind = ActionKind::resetAll;
        int32_t criterion = byPeak;
        bool invert = false;
        bool aif = false;
        bool bits24 = false;
        bool stereo = false;
    };
    static constexpr int32_t kQueueCapacity = 32;

    void enqueue(const Action& a);
    void runActions();
    bool startJob(const Action& a);
    void collectJob();
    void applyReorder(const Action& a);
    void rewriteList(); // the list from the source indices; frames stay where they are
    void resetAll();
    void deleteSlots();
    void selectWhere(int how);
    int32_t firstFreeSlot() const;
    bool anySelected() const;
    bool anyUsed() const;
    // After a rewrite: an open take stays the target.
    void keepOpenTake(bool wasOpen, const YrxSlot& open);
    void closeTake();

    double rate;
    double reciprocal;
    float dryLeft[modules::maxModuleBlock] = {};
    float dryRight[modules::maxModuleBlock] = {};
    float keptLeft[modules::maxModuleBlock] = {};
    float keptRight[modules::maxModuleBlock] = {};

    float dateCounter = 0.0f;
    YrxSlot slots[kSlots];
    YrxSlot rebuilt[kSlots];
    int32_t recordFlag = 0;

    // The job record that owns the tape; null while it travels with a job.
    std::unique_ptr<YrxRecorderWork> work;
    float* tape = nullptr;
    BackgroundWorker* worker = nullptr;
    const ExportPlaces* places = nullptr;
    BackgroundWorker::Ticket jobTicket = BackgroundWorker::kNoTicket;
    Action jobAction;
    Action queue[kQueueCapacity];
    int32_t queueHead = 0;
    int32_t queueCount = 0;
    bool failureToReport = false;

    // Take detection.
    float triggerThreshold = 0.1f;
    float gateThreshold = 0.05f;
    float preTrigger = 0.05f;
    float meterLeft = 0.0f, meterRight = 0.0f;
    float snapLeft = 0.0f, snapRight = 0.0f;
    bool capturing = false;
    bool takeOpen = false;
    int32_t writePos = 0;
    int32_t armStart = 0;
    float spectra[16][128] = {}; // per frame: 64 bins, real then imaginary parts
    float flux[15] = {};
    float analysis[kAnalysisFrames * 2] = {};
    int32_t analysisFill = 0;
    float decayValue = 0.5f;
    int32_t target = 0;
    int32_t reorderInvert = 0;
    float notes[kSlots] = {};
    int32_t loopRecordFlag = 0;
    float loopRecordLevel = 0.0f;
    bool loopTakeDone = false;
    VarFft detectionFft{128};
    float fftIn[128] = {};
    float fftOut[128] = {};

    // Export.
    double cooldownMs = 0.0;
    bool exportDone = false;

    // Switch values of the previous block, and the stored ones.
    bool prevReset = false, prevSelectAll = false, prevSelectNone = false, prevSelectInv = false;
    bool prevNormalize = false, prevDelete = false, prevExport = false;
    bool prevReorder[5] = {};
    bool magic = false;
    bool loopRecordOn = false;
    bool aifOn = false;
    bool bits24On = false;
    bool stereoOn = false;

    modules::OnOffFade fade;
};
