#pragma once

#include "engine/modules/ModuleContract.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

struct ExportPlaces;

// The volume module's export thread ("WR_Export_to_Destop"). It starts with its module and waits
// for work; the module's audio side and the thread share one capture pair (two channels of 60 s
// at the module's rate, plus 256 spare frames) and hand it to each other through one atomic
// state, so the audio thread never allocates, frees, touches a file or waits:
//
//   absent --audio: WET REC on--> requested --thread: pair made, zeroed--> ready
//   ready --audio: a take is finished--> writing --thread: file written, pair re-zeroed--> ready
//   ready --audio: the rate needs a longer pair--> requested
//
// While the state is `ready` the pair belongs to the audio side, in `requested` and `writing` to
// the thread. A pair that cannot be made leaves the state `refused` until WET REC goes off.
class WR_Export_Class : public juce::Thread
{
public:
    // What became of a take that missed the desktop.
    enum TakeReport : int
    {
        takeOnDesktop, // nothing to report
        takeNotWritten,
        takeInFallbackFolder,
    };

    enum State : int
    {
        absent,
        requested,
        ready,
        writing,
        refused,
    };

    WR_Export_Class();
    ~WR_Export_Class() override; // writes a take still handed over, then stops

    void run() override;

    // --- audio side -----------------------------------------------------------------------
    State state() const { return static_cast<State>(pairState.load(std::memory_order_acquire)); }
    // Asks for a pair of at least `frames` frames per channel (capture length + spare). Only
    // from absent, ready (the pair goes back) or refused.
    void requestPair(int frames);
    void clearRefusal();
    // The pair, valid while the state is ready.
    float* left() const { return captureLeft.get(); }
    float* right() const { return captureRight.get(); }
    int capacity() const { return pairFrames; }
    // Hands the take of the first `frames` frames over for writing (the state must be ready).
    void handOver(int frames, int sampleRate, int64_t barNumber);
    // Once for every take that could not go where it belonged (TakeReport), else takeOnDesktop.
    int takeFailure() { return failed.exchange(0, std::memory_order_acq_rel); }

    // --- building thread --------------------------------------------------------------------
    void setPlaces(const ExportPlaces* places) { exportPlaces.store(places); }

    // Runs what is waiting on the calling thread (tests drive it with the thread not started).
    bool serviceOnce();
    // Stops the thread after the file it is writing; a take handed over and not yet taken up
    // is written on the calling thread. The pair stays.
    void finish();

    // How often the idle thread looks for work: the audio side never wakes it, since waking
    // takes a lock.
    static constexpr int kPollMs = 10;

private:
    void makePair();
    void writeTake();

    std::atomic<int> pairState{absent};
    std::atomic<int> failed{0};
    std::atomic<const ExportPlaces*> exportPlaces{nullptr};
    // Written by the side that owns the pair, published by the state's release.
    int requestedFrames = 0;
    int pairFrames = 0;
    std::unique_ptr<float[]> captureLeft;
    std::unique_ptr<float[]> captureRight;
    int takeFrames = 0;
    int takeRate = 0;
    int64_t takeBar = 0;
};

// Effect type 6, "Volume": level and stereo position, mixed by the two-segment law against the
// module's input or, with "Main D/W", the plug-in's input, inside the on/off fade. With "WET REC"
// on, "Export" records m x the module's input from the bar line it was switched on in (the
// frames before the bar's position stay silent) for up to 60 s; when "Export" goes off, the
// export thread writes the take as a 32-bit float WAV file "FREEZE #n - BAR b.wav" on the desktop
// (b counted from 1), or, when the desktop refuses it, in the fallback folder, with a report
// (takeFailureReport). A take of 100 frames or fewer is dropped; no take starts while one is
// written, so a second export waits until the first file is complete.
//
// Parameters in unit order: 0 "Level", 1 "Pan", 2 "Main D/W", 3 "Dry/Wet", 4 "On", 5 "SYNC" (read
// by the unit), 6 "WET REC", 7 "Export".
class VolumeModule
{
public:
    // 60 s at 44.1 kHz; the capture holds 60 s at the module's rate.
    static constexpr double kMaxCaptureAt44k = 2646000.0;
    static constexpr int kSpareFrames = 256;
    // A take must have more frames than this to be written.
    static constexpr int kMinTakeFrames = 100;

    explicit VolumeModule(double sampleRate);
    ~VolumeModule(); // a finished take that still waits is written first
    VolumeModule(const VolumeModule&) = delete;
    VolumeModule& operator=(const VolumeModule&) = delete;

    void setSampleRate(double rate);
    // Where the takes go; lent by the processor where the tree is built.
    void setServices(const ExportPlaces* places);

    // In place. dryLeftIn and dryRightIn are the plug-in's input for this sub-block, or null.
    // transport is the host block's, and blockOffset this sub-block's first frame in it: a
    // take's bar line comes from the sub-block's own time.
    void process(float* left, float* right,
                 const juce::AudioPlayHead::CurrentPositionInfo& transport, int32_t blockOffset,
                 const float* level, int32_t levelVaries, const float* pan, int32_t panVaries,
                 const float* dryWet, int32_t dryWetVaries, bool wetRec, bool exportOn,
                 bool mainDryWet, const float* dryLeftIn, const float* dryRightIn, bool on,
                 int32_t count);

    // 1 while not recording or when the take is full, else 0.5 + 0.5 sin(13 t), t the seconds
    // recorded.
    float getRecordIndicator() const;
    // Once after a take could not be written on the desktop: whether it went to the fallback
    // folder or nowhere (WR_Export_Class::TakeReport); takeOnDesktop otherwise.
    int takeFailureReport();

    // Frames of 60 s at a rate.
    static int captureLengthFor(double rate);
    // The take's first frame for a transport: the position within the current bar; 0 when the
    // bar is undefined (tempo or numerator 0, negative or not finite) or longer than the take.
    static int barOffset(const juce::AudioPlayHead::CurrentPositionInfo& transport, double rate,
                         int captureLength, int64_t& bar);

    double getSampleRate() const { return rate; }
    bool isRecording() const { return recording; }
    bool isExportPending() const { return exportPending; }
    int capturePosition() const { return position; }
    int captureLength() const { return length; }
    float getFadeValue() const { return fade.value(); }
    // Tests drive the export thread's work by hand through this.
    WR_Export_Class& exporter() { return *exportThread; }

private:
    void startTake(const juce::AudioPlayHead::CurrentPositionInfo& transport, int32_t blockOffset);
    void record(const float* left, const float* right, const float* dryWet, int32_t dryWetVaries,
                int32_t count);

    double rate;
    double reciprocal;
    float dryLeft[modules::maxModuleBlock] = {};
    float dryRight[modules::maxModuleBlock] = {};
    float keptLeft[modules::maxModuleBlock] = {};
    float keptRight[modules::maxModuleBlock] = {};
    bool recording = false;
    bool exportPending = false;
    int position = 0;
    int length = 0;
    int64_t startBar = 0;
    modules::OnOffFade fade;
    std::unique_ptr<WR_Export_Class> exportThread;
};
