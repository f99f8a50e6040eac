/*
 * Applies level and pan to a block, mixes in the dry signal, and records the block's input as a
 * take that a background thread writes to disk. The audio side and the thread never lock:
 * whichever side the atomic pair state names may touch the capture buffers and the take's fields,
 * and storing a new state passes them on. In each call, process first settles the pair and any
 * waiting take, then saves the dry signal, records, and only then changes the buffers. Destruction
 * writes a finished take that is still waiting.
 */
#include "engine/modules/VolumeModule.h"

#include "engine/io/AudioFileExport.h"
#include "engine/io/ExportPlaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Lets a time that falls short of a bar line by rounding count as on it: with 2 s bars, 3.999995 s
// belongs to bar 2, not bar 1.
constexpr double kBarEpsilonSeconds = 1e-5;
constexpr int64_t kNameNumberModulo = 1000000;

// A short take that is dropped dirtied at most its frames and one sub-block past them.
constexpr int kDroppedTakeSpan = VolumeModule::kMinTakeFrames + 2 * modules::maxModuleBlock;

// One side falls to 0 while the other rises to 1.5: p = 0.25 gives 1.25 left and 0.5 right. A NaN
// fails both comparisons and gets the centre gains.
void panGains(float p, float& gainLeft, float& gainRight)
{
    if (p < 0.5f)
    {
        gainLeft = 1.0f + (1.0f - 2.0f * p) / 2.0f;
        gainRight = 2.0f * p;
    }
    else if (p > 0.5f)
    {
        gainLeft = 1.0f - 2.0f * (p - 0.5f);
        gainRight = 1.0f + (p - 0.5f);
    }
    else
    {
        gainLeft = 1.0f;
        gainRight = 1.0f;
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Export thread

WR_Export_Class::WR_Export_Class() : juce::Thread("WR_Export_to_Destop") {}

WR_Export_Class::~WR_Export_Class()
{
    // The thread uses this class's members, so it must have ended before they are destroyed.
    finish();
}

void WR_Export_Class::finish()
{
    signalThreadShouldExit();
    notify();
    // A negative timeout waits as long as it takes, so a file in progress is never cut off.
    stopThread(-1);
    // Not started (tests), or stopped before it came to the last hand-over: written here.
    if (state() == writing)
    {
        writeTake();
        // Marks the take as done, so a second finish does not write it again and the module's
        // destructor can hand over another.
        pairState.store(ready, std::memory_order_release);
    }
}

void WR_Export_Class::run()
{
    while (!threadShouldExit())
        if (!serviceOnce())
            wait(kPollMs);
}

void WR_Export_Class::requestPair(int frames)
{
    const State s = state();
    // In the two other states, requested and writing, the thread owns the pair and may be using
    // these fields.
    if (s != absent && s != ready && s != refused)
        return;
    requestedFrames = frames;
    pairState.store(requested, std::memory_order_release);
}

void WR_Export_Class::clearRefusal()
{
    // The exchange succeeds only from refused, so calling this in each block leaves every other
    // state alone.
    int expected = refused;
    pairState.compare_exchange_strong(expected, absent, std::memory_order_acq_rel);
}

void WR_Export_Class::handOver(int frames, int sampleRate, int64_t barNumber)
{
    // The plain fields must be filled before the release store below; the thread's acquiring load
    // of the state then sees them complete.
    takeFrames = frames;
    takeRate = sampleRate;
    takeBar = barNumber;
    pairState.store(writing, std::memory_order_release);
}

bool WR_Export_Class::serviceOnce()
{
    switch (state())
    {
    case requested:
        makePair();
        return true;
    case writing:
        writeTake();
        pairState.store(ready, std::memory_order_release);
        return true;
    default:
        return false;
    }
}

void WR_Export_Class::makePair()
{
    const int frames = requestedFrames;
    try
    {
        if (frames != pairFrames || captureLeft == nullptr)
        {
            // The old pair is freed before the new one is allocated, so both never take up memory
            // together. The zero length keeps capacity() truthful if an allocation throws.
            captureLeft.reset();
            captureRight.reset();
            pairFrames = 0;
            captureLeft.reset(new float[static_cast<size_t>(frames)]());
            captureRight.reset(new float[static_cast<size_t>(frames)]());
            pairFrames = frames;
        }
        pairState.store(ready, std::memory_order_release);
    }
    catch (const std::bad_alloc&)
    {
        captureLeft.reset();
        captureRight.reset();
        pairFrames = 0;
        juce::Logger::writeToLog("Corvane: no memory for the volume module's capture");
        failed.store(takeNotWritten, std::memory_order_release);
        // A refused state stops process from asking again in every block, as it asks for a first
        // pair only from absent.
        pairState.store(refused, std::memory_order_release);
    }
}

void WR_Export_Class::writeTake()
{
    const ExportPlaces* places = exportPlaces.load();
    const int frames = std::min(takeFrames, pairFrames);
    if (places != nullptr && frames > 0)
    {
        // The second modulo brings a negative remainder back into range: -5 becomes 999995, while
        // 1234567 becomes 234567.
        const int64_t n =
            (places->now() % kNameNumberModulo + kNameNumberModulo) % kNameNumberModulo;
        const juce::String name =
            "FREEZE #" + juce::String(n) + " - BAR " + juce::String(takeBar + 1);
        const float* channels[2] = {captureLeft.get(), captureRight.get()};
        const AudioFileFormat format{AudioContainer::wav, 32, takeRate};
        const AudioFileResult onDesktop =
            writeAudioFile(places->desktop, name, format, channels, 2, frames);
        if (!onDesktop.written)
        {
            // Reported once the fallback copy is on disk, so whoever reads the failure finds it.
            const AudioFileResult inFallback =
                writeAudioFile(places->fallback, name, format, channels, 2, frames);
            failed.store(inFallback.written ? takeInFallbackFolder : takeNotWritten,
                         std::memory_order_release);
        }
    }
    else if (frames > 0)
    {
        juce::Logger::writeToLog("Corvane: a volume take has nowhere to go");
        failed.store(takeNotWritten, std::memory_order_release);
    }
    // The pair is reused for the next take, which expects silence before its bar line.
    if (pairFrames > 0)
    {
        // Clears the full length, not just the frames written, since the last block of a take can
        // reach into the spare frames.
        std::fill_n(captureLeft.get(), pairFrames, 0.0f);
        std::fill_n(captureRight.get(), pairFrames, 0.0f);
    }
    takeFrames = 0;
}

// ---------------------------------------------------------------------------------------------
// Module

VolumeModule::VolumeModule(double sampleRate)
    : rate(sampleRate), reciprocal(double(1.0f / float(sampleRate))),
      exportThread(std::make_unique<WR_Export_Class>())
{
    exportThread->startThread(juce::Thread::Priority::low);
}

VolumeModule::~VolumeModule()
{
    // The file being written is finished first; then a finished take that waited for it.
    exportThread->finish();
    if (exportPending && !recording && position > kMinTakeFrames &&
        exportThread->state() == WR_Export_Class::ready)
    {
        // The same cap as in process: a full take stands at length, and length - 1 frames are
        // written.
        position = std::min(position, length - 1);
        exportThread->handOver(position, int(rate), startBar);
        // The thread has already stopped, so this second call writes the take on the calling
        // thread.
        exportThread->finish();
    }
    exportThread.reset();
}

void VolumeModule::setSampleRate(double r)
{
    // The capture pair is not resized here; process compares its capacity with the new rate and
    // asks for a longer one when no take is in the way. A running take keeps the length it started
    // with.
    rate = r;
    reciprocal = double(1.0f / float(r));
}

void VolumeModule::setServices(const ExportPlaces* places)
{
    // Only the pointer is kept and it is read anew for each take, so the places must outlive any
    // take that may still be written.
    exportThread->setPlaces(places);
}

int VolumeModule::captureLengthFor(double r)
{
    return int(r * kMaxCaptureAt44k / 44100.0);
}

int VolumeModule::barOffset(const juce::AudioPlayHead::CurrentPositionInfo& transport, double r,
                            int captureLength, int64_t& bar)
{
    bar = 0;
    // A bar in seconds, counting one beat per numerator unit: 120 bpm with numerator 4 gives 2 s.
    // A zero tempo or numerator yields a non-finite value here, which the next test turns away.
    const double s = 1.0 / ((transport.bpm / 60.0) / transport.timeSigNumerator);
    if (!(transport.bpm > 0.0) || transport.timeSigNumerator <= 0 || !std::isfinite(s) ||
        !(s > 0.0) || !std::isfinite(transport.timeInSeconds))
        return 0;
    const double x = (transport.timeInSeconds + kBarEpsilonSeconds) / s;
    const double whole = std::floor(x);
    // Beyond this size the conversion to an integer is not attempted and the bar stays 0.
    if (std::fabs(whole) < 9.0e15)
        bar = int64_t(whole);
    if (s * r >= double(captureLength))
        return 0;
    // At 5 s with 2 s bars, x is 2.500005, so the bar is 2 and the offset at 44.1 kHz is 44100
    // frames.
    const double frames = (x - whole) * s * r;
    return frames > 0.0 ? std::min(int(frames), captureLength - 1) : 0;
}

float VolumeModule::getRecordIndicator() const
{
    if (!recording || position >= length - 1)
        return 1.0f;
    const float t = float(double(position) * reciprocal);
    return modules::clampNan(0.5f + 0.5f * std::sin(13.0f * t), 0.0f, 1.0f);
}

int VolumeModule::takeFailureReport()
{
    // Reading clears the report, so a second call returns takeOnDesktop until another take fails.
    return exportThread->takeFailure();
}

void VolumeModule::startTake(const juce::AudioPlayHead::CurrentPositionInfo& transport,
                             int32_t blockOffset)
{
    WR_Export_Class& t = *exportThread;
    // A dropped short take leaves a few frames behind; the thread re-zeroes after writes only.
    const int dirty = std::min(t.capacity(), kDroppedTakeSpan);
    std::fill_n(t.left(), dirty, 0.0f);
    std::fill_n(t.right(), dirty, 0.0f);
    recording = true;
    exportPending = false;
    length = captureLengthFor(rate);
    juce::AudioPlayHead::CurrentPositionInfo here = transport;
    if (blockOffset > 0 && rate > 0.0)
        here.timeInSeconds += double(blockOffset) / rate;
    // Recording starts at the offset within the bar, so position counts from the bar line. A brief
    // take begun well into a bar therefore still passes the kMinTakeFrames test.
    position = barOffset(here, rate, length, startBar);
}

void VolumeModule::record(const float* left, const float* right, const float* dryWet,
                          int32_t dryWetVaries, int32_t count)
{
    if (position >= length)
        return;
    float* capL = exportThread->left();
    float* capR = exportThread->right();
    // position < length, and the spare frames take a block that starts near the end.
    const int at = position % length;
    for (int32_t k = 0; k < count; ++k)
    {
        const float m = modules::paramAt(dryWet, dryWetVaries, k);
        // Stores the input scaled by Dry/Wet; level and pan are not in the take, as process
        // applies them later.
        capL[at + k] = m * left[k];
        capR[at + k] = m * right[k];
    }
    // Stops exactly at length: with length 1000, position 990 and count 64, all 64 frames are
    // stored but position becomes 1000, and later blocks are ignored.
    position = std::min(position + std::min(int(count), length - position), length);
}

void VolumeModule::process(float* left, float* right,
                           const juce::AudioPlayHead::CurrentPositionInfo& transport,
                           int32_t blockOffset, const float* level, int32_t levelVaries,
                           const float* pan, int32_t panVaries, const float* dryWet,
                           int32_t dryWetVaries, bool wetRec, bool exportOn, bool mainDryWet,
                           const float* dryLeftIn, const float* dryRightIn, bool on, int32_t count)
{
    if (count < 1)
        return;
    // The dry and kept buffers hold maxModuleBlock frames, so a longer block is processed only up
    // to there.
    count = std::min(count, modules::maxModuleBlock);
    WR_Export_Class& thread = *exportThread;

    // The pair is asked for as soon as WET REC is on; the thread makes it.
    if (wetRec)
    {
        const WR_Export_Class::State s = thread.state();
        if (s == WR_Export_Class::absent)
            thread.requestPair(captureLengthFor(rate) + kSpareFrames);
        else if (s == WR_Export_Class::ready && !recording &&
                 !(exportPending && position > kMinTakeFrames) &&
                 thread.capacity() < captureLengthFor(rate) + kSpareFrames)
        {
            exportPending = false; // a dropped short take goes with the old pair
            thread.requestPair(captureLengthFor(rate) + kSpareFrames);
        }
    }
    else
        thread.clearRefusal();

    // Hand-over of a finished take, once the previous file is written.
    if (wetRec && !recording && exportPending && position > kMinTakeFrames &&
        thread.state() == WR_Export_Class::ready)
    {
        if (position >= length - 1)
            position = length - 1;
        // From here the pair belongs to the thread, so the take's fields are cleared and nothing
        // below records until the state is ready again.
        thread.handOver(position, int(rate), startBar);
        recording = false;
        exportPending = false;
        position = 0;
        startBar = 0;
    }

    // This return stands after the pair request and the hand-over so that both go on in blocks
    // that leave here.
    if (fade.idle(on))
        return;
    fade.start(on);

    const bool mainDry = mainDryWet && dryLeftIn != nullptr && dryRightIn != nullptr;
    const float* srcLeft = mainDry ? dryLeftIn : left;
    const float* srcRight = mainDry ? dryRightIn : right;

    // Shortcuts for constant settings outside a fade. They are barred while WET REC is on, because
    // the recording steps below must still run.
    if (!wetRec && on && fade.value() >= 1.0f && levelVaries == 0 && panVaries == 0 &&
        dryWetVaries == 0)
    {
        const float lv = level[0];
        const float m = dryWet[0];
        if (lv >= 0.99999f && m >= 0.99999f && pan[0] == 0.5f)
            return;
        if (lv <= 1e-7f && m >= 0.99999f)
        {
            std::fill_n(left, count, 0.0f);
            std::fill_n(right, count, 0.0f);
            return;
        }
        // Fully dry: without Main D/W the buffers already hold the dry signal, so only the
        // plug-in's input has to be copied in.
        if (m <= 1e-7f)
        {
            if (mainDry)
            {
                std::copy_n(dryLeftIn, count, left);
                std::copy_n(dryRightIn, count, right);
            }
            return;
        }
    }

    // The buffers are changed in place further down, so the dry signal has to be saved first.
    std::copy_n(srcLeft, count, dryLeft);
    std::copy_n(srcRight, count, dryRight);
    const bool fading = fade.active(on);
    if (fading)
    {
        // The fade needs the module's own input, which differs from the dry signal when Main D/W
        // is on.
        std::copy_n(left, count, keptLeft);
        std::copy_n(right, count, keptRight);
    }

    if (wetRec)
    {
        if (exportOn && !recording)
        {
            const WR_Export_Class::State s = thread.state();
            // While Export stays on, this is tried again in each block, so a take asked for too
            // early starts once a long enough pair is ready, with the bar position of that block.
            if (s == WR_Export_Class::ready &&
                thread.capacity() >= captureLengthFor(rate) + kSpareFrames)
                startTake(transport, blockOffset);
        }
        // Must come before the gain loop, which overwrites the input.
        if (recording)
            record(left, right, dryWet, dryWetVaries, count);
    }

    // Tested after recording, so with WET REC on, the block that finds Export off is still part of
    // the take. The hand-over follows in a later call.
    if (recording && !exportOn)
    {
        recording = false;
        exportPending = true;
    }

    for (int32_t k = 0; k < count; ++k)
    {
        float gl, gr;
        panGains(modules::paramAt(pan, panVaries, k), gl, gr);
        const float lv = modules::paramAt(level, levelVaries, k);
        left[k] *= gl * lv;
        right[k] *= gr * lv;
    }

    if (dryWet[0] != 1.0f || dryWetVaries != 0)
        for (int32_t k = 0; k < count; ++k)
        {
            // Both parts are at full gain in the middle: 0.25 gives wet 0.5 and dry 1, 0.5 gives 1
            // and 1, 0.75 gives wet 1 and dry 0.5.
            const float w = 2.0f * modules::paramAt(dryWet, dryWetVaries, k);
            const float wet = std::min(1.0f, w);
            const float dry = std::min(1.0f, 2.0f - w);
            left[k] = dry * dryLeft[k] + wet * left[k];
            right[k] = dry * dryRight[k] + wet * right[k];
        }

    // Comes last, so that the fade covers gain, pan and the dry mix together.
    if (fading)
        fade.crossfade(left, right, keptLeft, keptRight, count, on);
}
