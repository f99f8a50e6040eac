/*
 * Stereo input is recorded onto one long tape and cut by level into takes, which a fixed list of
 * slots describes as ranges of tape frames. For each block, process turns button presses into
 * queued actions, runs those that can run, then gathers the input into analysis blocks, where
 * analyseBlock moves the meters, opens and closes takes and writes the tape. Sorting keys,
 * normalising, exporting and opening the folder run as jobs on a background worker, one at a time.
 * The work record, which owns the tape, goes out with the job and returns in collectJob. The
 * recorder keeps a raw tape pointer throughout, so recording continues meanwhile. Queued actions
 * wait for the job to come home, so they run in the order they were queued.
 */
#include "engine/modules/YrxSlotRecorder.h"

#include "engine/io/AudioFileExport.h"
#include "engine/io/BoundedReader.h"
#include "engine/io/ExportPlaces.h"
#include "platform/memory/ZeroedPages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

// What the recorder lends the worker with a job: the tape (which this record owns), a copy of
// the slot list, the job's settings and what the job leaves for the recorder to collect. The
// pitch analysis is made on the worker the first time a reorder by note needs it and kept.
struct YrxRecorderWork
{
    // The spectrum buffers are as long as the transform, and the sum has one entry per magnitude,
    // hence half that length. slotPitch reads the transform's output as real parts in the first
    // half and imaginary parts in the second.
    struct PitchAnalyser
    {
        VarFft fft{YrxSlotRecorder::kPitchFftSize};
        std::vector<float> in = std::vector<float>(size_t(YrxSlotRecorder::kPitchFftSize));
        std::vector<float> out = std::vector<float>(size_t(YrxSlotRecorder::kPitchFftSize));
        std::vector<float> acc = std::vector<float>(size_t(YrxSlotRecorder::kPitchFftSize / 2));
    };

    // Two floats per frame, left then right, so frame f sits at indices 2f and 2f + 1. The slots
    // hold frame numbers, never float indices.
    platform::ZeroedPages tapePages{size_t(YrxSlotRecorder::kTapeFrames) * 2 * sizeof(float)};
    YrxSlot slots[YrxSlotRecorder::kSlots];
    // The slot being filled when the job started. Jobs pass over it, because its end is not known
    // yet.
    int32_t target = -1;
    int32_t criterion = YrxSlotRecorder::byPeak;
    bool aif = false;
    bool bits24 = false;
    bool stereo = false;
    double rate = 44100.0;
    const ExportPlaces* places = nullptr;
    bool succeeded = false;
    juce::String lastFolder; // the last export's dated folder, opened by a second press
    std::unique_ptr<PitchAnalyser> pitch;

    const float* frames() const { return static_cast<const float*>(tapePages.data()); }
    float* frames() { return static_cast<float*>(tapePages.data()); }
};

namespace
{
// Takes whose peak is not above this are left as they are, which also keeps the gain below 1000.
constexpr float kNormalizeFloor = 0.001f;
constexpr float kLeadingTrimLevel = 0.00001f;
constexpr int32_t kFadeFrames = 50;
constexpr size_t kMaxPreferenceBytes = 4096;
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kNoteLetters[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                          "F#", "G",  "G#", "A",  "A#", "B"};

inline float tapeL(const float* tape, int32_t frame)
{
    return tape[size_t(frame) * 2];
}
inline float tapeR(const float* tape, int32_t frame)
{
    return tape[size_t(frame) * 2 + 1];
}
inline float tapeMono(const float* tape, int64_t frame)
{
    return (tapeL(tape, int32_t(frame)) + tapeR(tape, int32_t(frame))) * 0.5f;
}
// The mono tape between frames: a cubic through the four frames around x.
float tapeMonoAt(const float* tape, double x)
{
    const auto i = int64_t(std::floor(x));
    const float f = float(x - double(i));
    // Reads one frame before x and two after it. periodDifference only calls with x at least one
    // frame past the take's start, and ends its windows early enough for the frames after x to
    // stay inside the take.
    const float y0 = tapeMono(tape, i - 1), y1 = tapeMono(tape, i), y2 = tapeMono(tape, i + 1),
                y3 = tapeMono(tape, i + 2);
    const float c1 = 0.5f * (y2 - y0);
    const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
    // At f = 0 this gives y1 exactly and as f nears 1 it nears y2, so neighbouring pieces join
    // without a step.
    return ((c3 * f + c2) * f + c1) * f + y1;
}

// A take repeats at a period when its difference there stays below this part of its level.
constexpr double kRepeatFloor = 0.02;

// The take's level in the units of periodDifference: 1000 times its mean magnitude.
double takeLevel(const float* tape, const YrxSlot& s)
{
    // An empty take has no mean; returning zero avoids a division by zero.
    if (s.end <= s.start)
        return 0.0;
    double sum = 0.0;
    for (int64_t u = s.start; u < s.end; ++u)
        sum += std::fabs(double(tapeMono(tape, u)));
    return sum * 1000.0 / double(s.end - s.start);
}

void releaseWork(void* payload)
{
    delete static_cast<YrxRecorderWork*>(payload);
}

// Picks the number a reorder sorts by. Lengths become floats, so two lengths above 16777216 frames
// that differ by one can compare equal.
float keyOf(const YrxSlot& s, int32_t criterion)
{
    switch (criterion)
    {
    case YrxSlotRecorder::byPeak:
        return s.peak;
    case YrxSlotRecorder::byRms:
        return s.loudness;
    case YrxSlotRecorder::byLength:
        return float(s.lengthKey);
    case YrxSlotRecorder::byDate:
        return s.date;
    default:
        return s.pitch;
    }
}

// The filter shared by the key, normalise and export jobs. The used flag alone is not enough:
// closeTake can mark the next target as used before a take has opened there.
bool needsAnalysis(const YrxSlot& s, int32_t k, int32_t target)
{
    return s.used && k != target;
}

// --- worker side -----------------------------------------------------------------------------

float slotPitch(YrxRecorderWork& w, const YrxSlot& s)
{
    if (w.pitch == nullptr)
        w.pitch = std::make_unique<YrxRecorderWork::PitchAnalyser>();
    YrxRecorderWork::PitchAnalyser& a = *w.pitch;
    const float* tape = w.frames();
    const int32_t n = YrxSlotRecorder::kPitchFftSize;
    const int32_t half = n / 2;
    const float peak = YrxSlotRecorder::slotPeak(tape, s);
    // A tape index, not a length: the take's end, or earlier when the take is longer than the
    // analysis limit.
    const int32_t b = std::min(s.end, s.start + YrxSlotRecorder::kPitchMaxFrames);
    // The hop comes from the tape index itself, so where a take sits changes its windows.
    const int32_t q = std::max(1, b / 8);
    std::fill(a.acc.begin(), a.acc.end(), 0.0f);
    int32_t windows = 0;
    for (int64_t o = 0; o < b; o += q)
    {
        // Windows past the end are counted too. The division below scales all bins alike, so the
        // count does not change which bin wins.
        ++windows;
        const int64_t first = int64_t(s.start) + o;
        if (first >= b)
            continue; // all zeros: adds nothing
        for (int32_t i = 0; i < n; ++i)
        {
            const int64_t e = first + i;
            a.in[size_t(i)] =
                e < b ? (tapeL(tape, int32_t(e)) + tapeR(tape, int32_t(e))) * 0.5f * peak : 0.0f;
        }
        a.fft.doFft(a.out.data(), a.in.data());
        for (int32_t k = 0; k < half; ++k)
        {
            const float re = a.out[size_t(k)];
            const float im = a.out[size_t(k + half)];
            a.acc[size_t(k)] += std::sqrt(re * re + im * im);
        }
    }
    if (windows == 0)
        return 0.0f;
    float largest = 0.0f;
    int32_t iM = 0;
    for (int32_t k = 0; k < half; ++k)
    {
        a.acc[size_t(k)] /= float(windows);
        if (a.acc[size_t(k)] > largest)
        {
            largest = a.acc[size_t(k)];
            iM = k;
        }
    }
    // Finds the first bin that reaches half the largest, then climbs to the top of that hill. With
    // magnitudes 1, 6, 9, 4, 12 the largest is bin 4 and half of it is 6, so the search stops at
    // bin 1 and climbs to bin 2.
    const float h = 0.5f * largest;
    int32_t k = 0;
    while (k < iM && a.acc[size_t(k)] < h)
        ++k;
    // No lower bin was strong enough: start just below the largest, from where the climb leads to
    // it. When the largest is bin 0, start there.
    if (k >= iM)
        k = iM > 0 ? iM - 1 : 0;
    while (k + 1 < half && a.acc[size_t(k + 1)] > a.acc[size_t(k)])
        ++k;
    return float(k + 1) * float(w.rate) * (1.0f / float(n));
}

// Settles a take's note in three steps: the nearest note to the spectral pitch, then the better of
// that note and the one above by how well the take repeats, then perhaps the octave below. The
// position is the starting note when the pitch lies outside notes 1 to 127.
void computeNote(YrxRecorderWork& w, YrxSlot& s, int32_t position)
{
    if (s.pitch != 0.0f)
        return; // analysed once: pitch and note stay
    const float* tape = w.frames();
    const float pitch = slotPitch(w, s);
    auto note = [](int32_t i) { return YrxSlotRecorder::noteFrequency(i); };
    int32_t n = position;
    for (int32_t k = 1; k <= 126; ++k)
        if (note(k) < pitch && pitch <= note(k + 1))
        {
            // Nearest by frequency, with a tie going to the lower note. A pitch of 450 lies
            // between note 69 at 440 and note 70 at about 466.2, and 10 is less than 16.2, so 69
            // is taken.
            n = pitch - note(k) > note(k + 1) - pitch ? k + 1 : k;
            break;
        }
    const double d1 = YrxSlotRecorder::periodDifference(tape, s, w.rate, note(n));
    const double d2 = YrxSlotRecorder::periodDifference(tape, s, w.rate, note((n + 1) % 128));
    int32_t best = d1 <= d2 ? n : (n + 1) % 128;
    // The octave below wins only when the take does not repeat at its note's own period and
    // repeats clearly better there (its pitch was a second harmonic). A clean tone repeats at
    // both, and then what is left of either difference is rounding, not a reason to move.
    const double own = std::min(d1, d2);
    // With a level of 300 the floor is 6. An own difference of 30 against 10 an octave below moves
    // the note down, since 30 exceeds both 6 and 15; an own difference of 5 stays put. The test on
    // 12 keeps the note from going negative.
    if (best >= 12 && own > kRepeatFloor * takeLevel(tape, s) &&
        own > 1.5 * YrxSlotRecorder::periodDifference(tape, s, w.rate, note(best - 12)))
        best -= 12;
    s.note = best;
    // Stores the note's exact frequency, not the measured pitch, so takes on the same note get
    // equal sort keys. The value is above zero, which marks the take as analysed here and in
    // slotFileName.
    s.pitch = note(best);
}

// Computes one sort key per closed take, in the worker's own copy of the list. The recorder's
// slots stay untouched until applyReorder merges the results.
void runKeys(WorkerJob& job, WorkerContext&)
{
    auto& w = *static_cast<YrxRecorderWork*>(job.payload);
    const float* tape = w.frames();
    for (int32_t k = 0; k < YrxSlotRecorder::kSlots; ++k)
    {
        YrxSlot& s = w.slots[k];
        if (!needsAnalysis(s, k, w.target))
            continue;
        switch (w.criterion)
        {
        case YrxSlotRecorder::byPeak:
            s.peak = YrxSlotRecorder::slotPeak(tape, s);
            break;
        case YrxSlotRecorder::byRms:
            s.loudness = YrxSlotRecorder::slotLoudness(tape, s);
            break;
        case YrxSlotRecorder::byLength:
            s.lengthKey = s.end - s.start;
            break;
        // The date needs no work: closeTake numbered the take when it ended.
        case YrxSlotRecorder::byDate:
            break;
        default:
            try
            {
                computeNote(w, s, k);
            }
            catch (const std::bad_alloc&)
            {
                w.pitch.reset(); // no analysis this time: the take sorts as unanalysed
            }
            break;
        }
        // Set even when the pitch analysis ran out of memory. The take then still has a place in
        // the order, with the pitch it had before, rather than being treated as one that closed
        // during the job.
        s.keyValid = 1;
    }
}

// Scales the selected takes in place on the tape, so there is no way back to the old level. Cached
// peaks are not updated here; a reorder by peak measures them again.
void runNormalize(WorkerJob& job, WorkerContext&)
{
    auto& w = *static_cast<YrxRecorderWork*>(job.payload);
    float* tape = w.frames();
    for (int32_t k = 0; k < YrxSlotRecorder::kSlots; ++k)
    {
        const YrxSlot& s = w.slots[k];
        if (!needsAnalysis(s, k, w.target) || !s.selected)
            continue;
        const float peak = YrxSlotRecorder::slotPeak(tape, s);
        if (!(peak > kNormalizeFloor))
            continue;
        // One gain for both channels keeps the stereo balance. A peak of 0.25 gives a gain of 4.
        const float gain = 1.0f / peak;
        for (int32_t f = s.start; f < s.end; ++f)
        {
            tape[size_t(f) * 2] *= gain;
            tape[size_t(f) * 2 + 1] *= gain;
        }
    }
}

// Uses the folder named in the preference file only if the file can be read within its size limit
// and the text is the absolute path of an existing directory. Anything else falls back to the
// desktop. The path is tested before a juce::File is built from it, since that class expects
// absolute paths.
juce::File exportFolder(const ExportPlaces& places)
{
    juce::MemoryBlock content;
    if (BoundedReader::readFile(places.exportFolderPreference, kMaxPreferenceBytes, content) ==
        BoundedReader::Refusal::none)
    {
        const juce::String text = juce::String::fromUTF8(
            static_cast<const char*>(content.getData()), int(content.getSize()));
        if (text.isNotEmpty() && juce::File::isAbsolutePath(text) && juce::File(text).isDirectory())
            return juce::File(text);
    }
    return places.desktop;
}

// Written, or skipped as too short: true. Not written: false.
bool writeSlotFile(const YrxRecorderWork& w, const YrxSlot& s, const juce::File& folder,
                   const juce::String& name)
{
    const float* tape = w.frames();
    int32_t start = s.start;
    int32_t end = s.end;
    if (end < start + 10)
        return true;
    // Drops a last frame while, in each channel, it or the one before it is zero. The lower bound
    // keeps the reads at end - 2 inside the take.
    while (end >= start + 10 && tapeL(tape, end - 1) * tapeL(tape, end - 2) == 0.0f &&
           tapeR(tape, end - 1) * tapeR(tape, end - 2) == 0.0f)
        --end;
    // Signed: a take that begins below zero loses those frames too.
    if (tapeL(tape, start) < kLeadingTrimLevel)
    {
        // In mono only the left channel is written, so only the left one decides the trim. Stereo
        // drops a frame only when both channels are below the level. Both loops stop with 12
        // frames left, enough to pass the length check below.
        if (w.stereo)
            while (start < end - 12 && tapeL(tape, start) < kLeadingTrimLevel &&
                   tapeR(tape, start) < kLeadingTrimLevel)
                ++start;
        else
            while (start < end - 12 && tapeL(tape, start) < kLeadingTrimLevel)
                ++start;
    }
    const int32_t length = end - start;
    if (length <= 11)
        return true;
    std::vector<float> left(static_cast<size_t>(length)), right;
    for (int32_t f = 0; f < length; ++f)
        left[size_t(f)] = tapeL(tape, start + f);
    if (w.stereo)
    {
        right.resize(size_t(length));
        for (int32_t f = 0; f < length; ++f)
            right[size_t(f)] = tapeR(tape, start + f);
    }
    // In mono the right vector is empty, and the channel count of 1 passed below means that only
    // the first pointer counts.
    const float* channels[2] = {left.data(), right.data()};
    const AudioFileFormat format{w.aif ? AudioContainer::aiff : AudioContainer::wav,
                                 w.bits24 ? 24 : 16, int(w.rate)};
    return writeAudioFile(folder, name, format, channels, w.stereo ? 2 : 1, length).written;
}

// Writes the selected closed takes into a folder named after the current time. The places object
// is read on the worker, so it has to outlive the job.
void runExport(WorkerJob& job, WorkerContext&)
{
    auto& w = *static_cast<YrxRecorderWork*>(job.payload);
    w.succeeded = false;
    if (w.places == nullptr)
        return;
    const ExportPlaces& places = *w.places;
    const juce::File dated = exportFolder(places).getChildFile(
        YrxSlotRecorder::datedFolderName(juce::Time(places.now())));
    const bool folderMade = dated.isDirectory() || dated.createDirectory().wasOk();
    if (!folderMade)
        juce::Logger::writeToLog("Corvane: cannot make the export folder \"" +
                                 dated.getFullPathName() + "\"");
    // Kept in the work record, which goes out with each job, so a later open-folder job finds the
    // path an earlier export left.
    w.lastFolder = dated.getFullPathName();
    // A take that cannot be written leaves the others to be written all the same.
    bool ok = folderMade;
    for (int32_t k = 0; k < YrxSlotRecorder::kSlots && folderMade; ++k)
    {
        const YrxSlot& s = w.slots[k];
        if (!s.selected || !needsAnalysis(s, k, w.target))
            continue;
        const juce::String name = YrxSlotRecorder::slotFileName(s, k, juce::Time(places.now()));
        if (!writeSlotFile(w, s, dated, name))
            ok = false;
    }
    w.succeeded = ok;
}

void runOpenFolder(WorkerJob& job, WorkerContext&)
{
    auto& w = *static_cast<YrxRecorderWork*>(job.payload);
    if (w.places != nullptr && w.lastFolder.isNotEmpty() &&
        juce::File::isAbsolutePath(w.lastFolder))
        w.places->openFolder(juce::File(w.lastFolder));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

YrxSlotRecorder::YrxSlotRecorder(double sampleRate)
    : rate(sampleRate), reciprocal(double(1.0f / float(sampleRate)))
{
    // The tape's pages are mapped, not cleared: what is never recorded costs nothing.
    work = std::make_unique<YrxRecorderWork>();
    tape = work->frames();
    if (tape == nullptr)
    {
        juce::Logger::writeToLog("Corvane: no memory for the slot recorder's tape");
        failureToReport = true;
    }
    init();
}

YrxSlotRecorder::~YrxSlotRecorder()
{
    // A job still out keeps the tape; the worker frees both once it is done.
    if (jobTicket != BackgroundWorker::kNoTicket && worker != nullptr)
        worker->abandon(jobTicket);
    else
        work.reset();
}

void YrxSlotRecorder::init()
{
    for (int32_t k = 0; k < kSlots; ++k)
    {
        slots[k].reset(k);
        rebuilt[k].reset(k);
        notes[k] = noteFrequency(k);
    }
    triggerThreshold = 0.1f;
    gateThreshold = 0.05f;
    preTrigger = 0.05f;
    decayValue = 0.5f;
    writePos = 0;
    target = 0;
    dateCounter = 0.0f;
}

// Equal temperament with note 9 at 13.75 Hz, doubling every 12 notes: note 69 is five octaves
// higher, at 440 Hz.
float YrxSlotRecorder::noteFrequency(int32_t note)
{
    return 13.75f * std::pow(2.0f, float(note - 9) / 12.0f);
}

// A job already out keeps the rate it was started with, because startJob copies it.
void YrxSlotRecorder::setSampleRate(double r)
{
    rate = r;
    reciprocal = double(1.0f / float(r));
}

void YrxSlotRecorder::setServices(BackgroundWorker* w, const ExportPlaces* p)
{
    // The ticket belongs to the present worker, and collecting it from another would never bring
    // the tape back. The call is ignored, not stored, so it has to be repeated once the job is
    // home.
    if (jobTicket != BackgroundWorker::kNoTicket)
        return; // the job's worker stays until it is home
    worker = w;
    places = p;
}

// Reading the flag clears it, so one failure is reported once.
bool YrxSlotRecorder::takeFailureReport()
{
    const bool report = failureToReport;
    failureToReport = false;
    return report;
}

void YrxSlotRecorder::setThresholdsForTest(float gate, float trig, float decay, bool magicOn,
                                           bool stereo)
{
    gateThreshold = gate;
    triggerThreshold = trig < gate ? gate : trig;
    decayValue = decay;
    magic = magicOn;
    stereoOn = stereo;
}

// ---------------------------------------------------------------------------------------------
// Measures

float YrxSlotRecorder::slotPeak(const float* t, const YrxSlot& s)
{
    float peak = 0.0f;
    for (int32_t f = s.start; f < s.end; ++f)
        peak = std::max(peak, std::max(std::fabs(tapeL(t, f)), std::fabs(tapeR(t, f))));
    return peak;
}

// Averages the peaks of 49-frame windows placed 5 frames apart, which follows sustained level
// better than a single peak. For a take from 0 to 60 the limit is 10: windows start at frames 1
// and 6, then the loop ends, with frame 54 the last one read. Takes of 50 frames or fewer give
// zero.
float YrxSlotRecorder::slotLoudness(const float* t, const YrxSlot& s)
{
    const int32_t lim = s.end - 50;
    if (s.start >= lim)
        return 0.0f;
    float sum = 0.0f;
    int32_t windows = 0;
    for (int32_t w = 0;; ++w)
    {
        const int32_t first = s.start + 1 + 5 * w;
        float largest = 0.0f;
        for (int32_t f = first; f < first + 49; ++f)
            largest = std::max(largest, std::max(std::fabs(tapeL(t, f)), std::fabs(tapeR(t, f))));
        sum += largest;
        ++windows;
        if (!(first + 4 < lim))
            break;
    }
    return sum / float(windows);
}

// Tells how badly a take repeats at a frequency: the mean difference between the tape and itself
// one period later, times 1000. At 44100 Hz and 441 Hz the period is 100 frames; a 1000-frame take
// has a limit of 798 and so 80 windows. A take too short for one window gives zero, which
// computeNote treats as no reason to change its note.
double YrxSlotRecorder::periodDifference(const float* t, const YrxSlot& s, double r, float f)
{
    // The period is kept fractional: a whole number of frames drifts by up to a frame every
    // period, which makes a clean tone repeat worse at its own note than an octave below.
    const double period = f > 0.0f ? r / double(f) : 0.0;
    if (!(period >= 1.0))
        return 0.0;
    const auto span = std::max<int64_t>(1, std::llround(period)); // frames compared per window
    // The cubic reads two frames past the one it starts from.
    const int64_t lim = int64_t(s.end) - span - int64_t(std::ceil(period)) - 2;
    double total = 0.0;
    int64_t windows = 0;
    for (int64_t start = s.start; start < lim; start += 10)
    {
        for (int64_t u = start; u < start + span; ++u)
            total += std::fabs(double(tapeMono(t, u) - tapeMonoAt(t, double(u) + period)));
        ++windows;
    }
    if (windows == 0)
        return 0.0;
    return total * 1000.0 / double(windows) / double(span);
}

// ---------------------------------------------------------------------------------------------
// Names

juce::String YrxSlotRecorder::noteName(int32_t note)
{
    const int32_t k = std::max(0, note);
    return juce::String(kNoteLetters[k % 12]) + juce::String(k / 12);
}

// Numbers carry no leading zeros, so five past two and nine seconds in the afternoon ends in
// "14h5m9". Exports within the same second share a folder.
juce::String YrxSlotRecorder::datedFolderName(const juce::Time& t)
{
    return "YRX " + juce::String(t.getDayOfMonth()) + " " + kMonths[t.getMonth()] + "-" +
           juce::String(t.getHours()) + "h" + juce::String(t.getMinutes()) + "m" +
           juce::String(t.getSeconds());
}

juce::String YrxSlotRecorder::slotFileName(const YrxSlot& s, int32_t position, const juce::Time& t)
{
    const juce::String n(position + 1);
    // A pitch of zero means no reorder by note has analysed the take, so there is no note to put
    // in the name.
    if (s.pitch == 0.0f)
        return "YRX Slot " + n;
    return " Slot " + n + " - " + noteName(s.note) + " - " + juce::String(t.getYear()) + " " +
           juce::String(t.getMonth()) + " " + juce::String(t.getDayOfMonth()) + " - " +
           juce::String(t.getHours()) + " " + juce::String(t.getMinutes()) + " " +
           juce::String(t.getSeconds());
}

// ---------------------------------------------------------------------------------------------
// The list

int32_t YrxSlotRecorder::firstFreeSlot() const
{
    for (int32_t k = 0; k < kSlots; ++k)
        if (!slots[k].used)
            return k;
    // Used directly as the target, where a negative value means there is no slot left to record
    // into.
    return -1;
}

bool YrxSlotRecorder::anySelected() const
{
    for (const YrxSlot& s : slots)
        if (s.selected)
            return true;
    return false;
}

bool YrxSlotRecorder::anyUsed() const
{
    for (const YrxSlot& s : slots)
        if (s.used)
            return true;
    return false;
}

// 0 selects, 1 deselects and any other value inverts. The target is passed over, so a take still
// being recorded cannot be picked up by a delete or an export through here.
void YrxSlotRecorder::selectWhere(int how)
{
    for (int32_t k = 0; k < kSlots; ++k)
    {
        YrxSlot& s = slots[k];
        if (!s.used || k == target)
            continue;
        s.selected = how == 0 ? true : (how == 1 ? false : !s.selected);
    }
}

// Rebuilds the list from each slot's source index, where a negative one leaves the slot empty.
// Sources 2, -1, 0 put the old slot 2 first, empty the second and put the old slot 0 third. The
// second array is needed because slots can swap places, and writing in place would lose one of
// them.
void YrxSlotRecorder::rewriteList()
{
    for (int32_t k = 0; k < kSlots; ++k)
    {
        rebuilt[k].reset(k);
        const int32_t s = slots[k].sourceIndex;
        if (s >= 0 && s < kSlots)
        {
            rebuilt[k] = slots[s];
            rebuilt[k].sourceIndex = -1;
        }
    }
    std::copy(std::begin(rebuilt), std::end(rebuilt), std::begin(slots));
}

// Gives a take still being recorded its start back after the list was rewritten and the target
// moved. Without it, closeTake would measure the take from the emptied slot's start. Call it after
// the new target is set.
void YrxSlotRecorder::keepOpenTake(bool wasOpen, const YrxSlot& open)
{
    if (!wasOpen || target < 0)
        return;
    slots[target].start = open.start;
    slots[target].used = true;
}

// Only positions and slots are cleared. The tape keeps its old samples until recording overwrites
// them from frame 0, and the date counter goes on rising.
void YrxSlotRecorder::resetAll()
{
    meterLeft = meterRight = 0.0f;
    capturing = false;
    takeOpen = false;
    writePos = 0;
    armStart = 0;
    target = 0;
    for (int32_t k = 0; k < kSlots; ++k)
    {
        slots[k].reset(k);
        rebuilt[k].reset(k);
    }
}

void YrxSlotRecorder::deleteSlots()
{
    if (!anySelected())
        return;
    const bool wasOpen = takeOpen && target >= 0;
    const YrxSlot open = target >= 0 ? slots[target] : YrxSlot();
    for (int32_t k = 0; k < kSlots; ++k)
    {
        const YrxSlot& s = slots[k];
        // Kept takes name themselves as source, so they hold their positions and deletion leaves
        // gaps. With takes in 0, 1 and 2, slot 1 selected and a take open in 3, slot 1 is emptied
        // and the open take moves into it.
        slots[k].sourceIndex = s.used && !s.selected && k != target ? k : -1;
    }
    rewriteList();
    const int32_t free = firstFreeSlot();
    if (free >= 0)
        target = free;
    keepOpenTake(wasOpen, open);
}

void YrxSlotRecorder::applyReorder(const Action& a)
{
    // Requires the work record to be home: collectJob puts it back before calling this.
    const YrxRecorderWork& w = *work;
    int32_t order[kSlots];
    float keys[kSlots];
    bool keyed[kSlots] = {};
    int32_t n = 0;
    for (int32_t k = 0; k < kSlots; ++k)
    {
        const YrxSlot& done = w.slots[k];
        if (done.keyValid != 1)
            continue;
        YrxSlot& s = slots[k];
        // Only the measured values are taken over. The live slot stays the authority on start, end
        // and selection, as the worker's copy dates from the start of the job.
        s.peak = done.peak;
        s.loudness = done.loudness;
        s.lengthKey = done.lengthKey;
        s.pitch = done.pitch;
        s.note = done.note;
        s.keyValid = 1;
        keyed[k] = true;
        order[n] = k;
        keys[n] = keyOf(done, a.criterion);
        ++n;
    }
    // Largest first; equal keys keep their order.
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        // Swapping only on strictly smaller keys is what keeps ties in order. Peaks of 0.2, 0.9
        // and 0.5 in slots 0, 1 and 2 give the order 1, 2, 0.
        for (int32_t i = 0; i + 1 < n; ++i)
            if (keys[i] < keys[i + 1])
            {
                std::swap(keys[i], keys[i + 1]);
                std::swap(order[i], order[i + 1]);
                swapped = true;
            }
    }
    // Dates and notes normally run upwards, the other criteria downwards, and invert flips either.
    // Since the whole order is reversed, ties end up the other way round too.
    const bool smallestFirst = (a.criterion == byDate || a.criterion == byNote) != a.invert;
    if (smallestFirst)
        std::reverse(order, order + n);
    // Takes that closed while the keys were computed follow, in their order.
    for (int32_t k = 0; k < kSlots; ++k)
        if (slots[k].used && k != target && !keyed[k])
            order[n++] = k;

    const bool wasOpen = takeOpen && target >= 0;
    const YrxSlot open = target >= 0 ? slots[target] : YrxSlot();
    // Position i takes the i-th slot of the order; the rest are emptied.
    for (int32_t i = 0; i < kSlots; ++i)
        slots[i].sourceIndex = i < n ? order[i] : -1;
    rewriteList();
    // The target was left out of the order, so if there was one, at least one slot is free now.
    // With a full list and no target this stays negative.
    target = firstFreeSlot();
    keepOpenTake(wasOpen, open);
}

// ---------------------------------------------------------------------------------------------
// Edges and jobs

void YrxSlotRecorder::enqueue(const Action& a)
{
    if (queueCount >= kQueueCapacity)
        return; // far more edges than blocks can bring while one job runs
    queue[(queueHead + queueCount) % kQueueCapacity] = a;
    ++queueCount;
}

// Copies the list and settings into the work record and posts it. While the job is out the work
// pointer is empty, so this may only run with no job pending.
bool YrxSlotRecorder::startJob(const Action& a)
{
    YrxRecorderWork& w = *work;
    std::copy(std::begin(slots), std::end(slots), std::begin(w.slots));
    w.target = target;
    w.criterion = a.criterion;
    w.aif = a.aif;
    w.bits24 = a.bits24;
    w.stereo = a.stereo;
    w.rate = rate;
    w.places = places;
    WorkerJob job;
    switch (a.kind)
    {
    case ActionKind::reorder:
        job.work = runKeys;
        break;
    case ActionKind::normalize:
        job.work = runNormalize;
        break;
    case ActionKind::exportSlots:
        job.work = runExport;
        break;
    default:
        job.work = runOpenFolder;
        break;
    }
    job.release = releaseWork;
    job.payload = &w;
    job.kind = int32_t(a.kind);
    const BackgroundWorker::Ticket ticket = worker->post(job);
    // The worker took nothing, so the record is still ours and the action can be tried again
    // later.
    if (ticket == BackgroundWorker::kNoTicket)
        return false;
    // The job may already be running at this point, so the record must not be touched after the
    // post.
    work.release(); // the job owns it now; the tape stays where it is
    jobTicket = ticket;
    jobAction = a;
    return true;
}

// Asks whether the job is finished and returns at once if not, so the audio block does not wait
// for it. The record has to be back in place before the results are applied.
void YrxSlotRecorder::collectJob()
{
    if (jobTicket == BackgroundWorker::kNoTicket || worker == nullptr)
        return;
    WorkerJob job;
    if (!worker->collect(jobTicket, job))
        return;
    jobTicket = BackgroundWorker::kNoTicket;
    work.reset(static_cast<YrxRecorderWork*>(job.payload));
    switch (jobAction.kind)
    {
    case ActionKind::reorder:
        applyReorder(jobAction);
        break;
    case ActionKind::exportSlots:
        exportDone = work->succeeded;
        if (!work->succeeded)
            failureToReport = true;
        break;
    default:
        break;
    }
}

void YrxSlotRecorder::runActions()
{
    collectJob();
    // Starting a job ends the loop, so an action queued behind it sees its result. A delete
    // pressed after normalise waits until the gain has been applied to the takes it removes.
    while (jobTicket == BackgroundWorker::kNoTicket && queueCount > 0)
    {
        Action& a = queue[queueHead];
        // Stays true when an action's conditions are not met, which drops the action instead of
        // blocking the queue.
        bool done = true;
        switch (a.kind)
        {
        case ActionKind::resetAll:
            resetAll();
            break;
        case ActionKind::selectAll:
            selectWhere(0);
            break;
        case ActionKind::selectNone:
            selectWhere(1);
            break;
        case ActionKind::selectInv:
            selectWhere(2);
            break;
        case ActionKind::deleteSelected:
            deleteSlots();
            break;
        case ActionKind::normalize:
            if (worker != nullptr && tape != nullptr && anySelected())
                done = startJob(a);
            break;
        case ActionKind::exportSlots:
            if (worker != nullptr && tape != nullptr && anyUsed())
            {
                // With nothing selected, export means everything: the closed takes become
                // selected, and stay so afterwards.
                if (!anySelected())
                    selectWhere(0);
                done = startJob(a);
            }
            break;
        case ActionKind::reorder:
            if (worker != nullptr && tape != nullptr)
            {
                for (YrxSlot& s : slots)
                {
                    s.sourceIndex = -1;
                    // Cleared before the list is copied, so after the job only slots the worker
                    // really handled carry a valid key.
                    s.keyValid = -1;
                }
                done = startJob(a);
            }
            break;
        case ActionKind::openFolder:
            if (worker != nullptr && tape != nullptr)
                done = startJob(a);
            break;
        }
        if (!done)
            return; // every slot of the road is taken: the action stays first
        queueHead = (queueHead + 1) % kQueueCapacity;
        --queueCount;
    }
}

// ---------------------------------------------------------------------------------------------
// Block

void YrxSlotRecorder::process(float* left, float* right, bool record, bool magicSens, float gate,
                              float trig, float decay, bool resetEdgeOn, bool selectAllOn,
                              bool selectNoneOn, bool selectInvOn, bool normalizeOn, bool deleteOn,
                              bool exportOn, bool reorderPeak, bool reorderRms, bool reorderLength,
                              bool reorderDate, bool reorderNote, bool invertOn, bool loopRecord,
                              bool exportAif, bool export24bit, bool exportStereo, bool, bool, bool,
                              const float* dryWet, int32_t dryWetVaries, bool on, int32_t count)
{
    if (count < 1)
        return;
    count = std::min(count, modules::maxModuleBlock);

    decayValue = decay;
    gateThreshold = gate;
    // The trigger is never below the gate, so the arming level between them stays in order too.
    triggerThreshold = trig < gate ? gate : trig;

    auto simple = [](ActionKind k)
    {
        Action a;
        a.kind = k;
        return a;
    };
    // Acts on the change from off to on: a held button queues one action. The previous states are
    // stored further down, after the comparisons.
    if (resetEdgeOn && !prevReset)
        enqueue(simple(ActionKind::resetAll));
    if (selectAllOn && !prevSelectAll)
        enqueue(simple(ActionKind::selectAll));
    if (selectNoneOn && !prevSelectNone)
        enqueue(simple(ActionKind::selectNone));
    if (normalizeOn && !prevNormalize)
        enqueue(simple(ActionKind::normalize));
    if (deleteOn && !prevDelete)
        enqueue(simple(ActionKind::deleteSelected));

    const bool exportEdge = exportOn && !prevExport;
    if (cooldownMs > 0.0)
    {
        // Counted in audio time: 441 frames at 44100 Hz take off 10 ms. While it runs, a further
        // press opens the folder if the export has succeeded, and clearing the flag lets that
        // happen once per export.
        cooldownMs = std::max(0.0, cooldownMs - double(count) * 1000.0 / rate);
        if (cooldownMs > 0.0 && exportEdge && exportDone)
        {
            exportDone = false;
            enqueue(simple(ActionKind::openFolder));
        }
    }
    else if (exportEdge)
    {
        cooldownMs = kExportCooldownMs;
        // Whatever is already queued goes first, so a reset or delete from this same block can
        // take effect before the check for takes.
        runActions();
        if (!anyUsed())
            return; // nothing to export: the rest of the block is skipped
        Action a = simple(ActionKind::exportSlots);
        // These are the settings stored by the previous block; this block's values are stored
        // below. The invert flag for a reorder works the same way.
        a.aif = aifOn;
        a.bits24 = bits24On;
        a.stereo = stereoOn;
        exportDone = false; // set again once every file is written
        enqueue(a);
    }

    const bool reorders[5] = {reorderPeak, reorderRms, reorderLength, reorderDate, reorderNote};
    for (int32_t i = 0; i < 5; ++i)
        if (reorders[i] && !prevReorder[i])
        {
            Action a = simple(ActionKind::reorder);
            // Relies on the criteria being numbered consecutively in the order of the array above.
            a.criterion = byPeak + i;
            a.invert = reorderInvert != 0;
            enqueue(a);
        }
    if (selectInvOn && !prevSelectInv)
        enqueue(simple(ActionKind::selectInv));
    runActions();

    reorderInvert = invertOn ? 1 : 0;
    recordFlag = record ? 1 : 0;
    loopRecordFlag = loopRecord ? 1 : 0;
    // Stands in for the meters while loop recording, so the record button rather than the sound
    // starts and ends a take.
    loopRecordLevel = loopRecord && record ? 1.0f : 0.0f;
    magic = magicSens;
    prevReset = resetEdgeOn;
    prevSelectAll = selectAllOn;
    prevSelectNone = selectNoneOn;
    prevSelectInv = selectInvOn;
    prevNormalize = normalizeOn;
    prevDelete = deleteOn;
    prevExport = exportOn;
    for (int32_t i = 0; i < 5; ++i)
        prevReorder[i] = reorders[i];
    loopRecordOn = loopRecord;
    aifOn = exportAif;
    bits24On = export24bit;
    stereoOn = exportStereo;

    // The buttons have already been handled here, so they work even when no audio is processed.
    // Nothing reaches the tape in that case.
    if (fade.idle(on))
        return;
    fade.start(on);
    std::copy_n(left, count, dryLeft);
    std::copy_n(right, count, dryRight);
    const bool fading = fade.active(on);
    if (fading)
    {
        std::copy_n(left, count, keptLeft);
        std::copy_n(right, count, keptRight);
    }

    if (tape != nullptr)
        for (int32_t k = 0; k < count; ++k)
        {
            // The fill level carries over between calls, so detection works in blocks of a
            // constant size whatever the host's block size. In mono both channels hold the left
            // input.
            analysis[2 * analysisFill] = left[k];
            analysis[2 * analysisFill + 1] = stereoOn ? right[k] : left[k];
            if (++analysisFill == kAnalysisFrames)
            {
                analyseBlock();
                analysisFill = 0;
            }
        }

    if (!stereoOn)
        std::copy_n(left, count, right);
    modules::mixTwoSegment(left, right, dryLeft, dryRight, dryWet, dryWetVaries, count);
    if (fading)
        fade.crossfade(left, right, keptLeft, keptRight, count, on);
}

// Ends the open take at the write position, smooths its edges and looks for the next slot. The end
// is exclusive: it is the frame the next capture will write first.
void YrxSlotRecorder::closeTake()
{
    takeOpen = false;
    if (target < 0)
    {
        target = firstFreeSlot();
        if (target < 0)
            recordFlag = 0;
        return;
    }
    YrxSlot& s = slots[target];
    s.end = writePos;
    s.length = s.end - s.start;
    s.date = dateCounter;
    dateCounter += 1.0f;
    if (loopRecordFlag != 0)
        loopTakeDone = true;
    // With at least 50 frames both fades stay within the take's own start. In short takes they
    // overlap and their gains multiply.
    if (s.length > 49)
    {
        for (int32_t i = 0; i < kFadeFrames; ++i)
        {
            const float g = 0.02f * float(i);
            // Counts back from the end: the frame at the end itself becomes zero, the last frame
            // of the take gets 0.02 and the gain rises to 0.98 at 49 frames back.
            const size_t f = size_t(s.end - i) * 2;
            tape[f] *= g;
            tape[f + 1] *= g;
        }
        // In mono, analyseBlock moves the onset to a zero crossing and zeroes that frame. A take
        // that begins on such a frame starts without a click and keeps its attack unfaded.
        if (stereoOn || !(tapeL(tape, s.start) == 0.0f && tapeR(tape, s.start) == 0.0f))
            for (int32_t i = 0; i < kFadeFrames; ++i)
            {
                const float g = 0.02f * float(i);
                const size_t f = size_t(s.start + i) * 2;
                tape[f] *= g;
                tape[f + 1] *= g;
            }
    }
    const int32_t closed = target;
    target = -1;
    for (int32_t i = 1; i <= kSlots; ++i)
    {
        // Searches onward from the closed slot and wraps round, so new takes follow the last one
        // and gaps earlier in the list are used later.
        const int32_t k = (closed + i) % kSlots;
        if (!slots[k].used)
        {
            target = k;
            break;
        }
    }
    if (target < 0)
    {
        recordFlag = 0;
        return;
    }
    // Provisional: analyseBlock sets the real start when the next take opens.
    slots[target].start = writePos;
    slots[target].used = !(loopRecordFlag != 0 && loopTakeDone);
}

// Runs the meters and the take logic over one full analysis block. Three levels matter: above the
// arming level the tape starts to move, above the trigger a take opens, and below the gate both
// stop. Meters are kept up even when not recording. The caller makes sure the tape exists.
void YrxSlotRecorder::analyseBlock()
{
    const float g = gateThreshold;
    const float t = triggerThreshold;
    const float d = decayValue;
    // Outside magic mode, the middle of gate and trigger: 0.05 and 0.1 give 0.075.
    const float p = magic ? g : (g + t) / 2.0f;
    preTrigger = p;

    // How far the meters fall per block, computed before either changes so both lose the same.
    // Outside magic mode the fall grows with the level: decay 0.5 and a right meter of 1 give 1.05
    // * 1.1 * 0.02048, about 0.024.
    const float w = magic ? ((1.0f - d) * 2.0f + 0.015f) * 0.0768f
                          : ((1.0f - d) * 2.0f + 0.05f) * (meterRight + 0.1f) * 0.02048f;
    meterLeft = meterLeft < w ? 0.0f : meterLeft - w;
    meterRight = meterRight < w ? 0.0f : meterRight - w;

    float* L = analysis;
    // Measures how fast the spectrum changes: 16 windows of 128 frames, 8 frames apart, and for
    // each neighbouring pair the summed distance between their bins. A steady tone changes little,
    // an attack a lot, even a quiet one.
    if (magic)
    {
        for (int32_t j = 0; j < 16; ++j)
        {
            for (int32_t i = 0; i < 128; ++i)
            {
                const int32_t f = 8 * j + i;
                fftIn[i] = f < kAnalysisFrames ? (L[2 * f] + L[2 * f + 1]) * 0.5f : 0.0f;
            }
            detectionFft.doFft(spectra[j], fftIn);
        }
        for (int32_t j = 0; j < 15; ++j)
        {
            float sum = 0.0f;
            for (int32_t b = 0; b < 64; ++b)
            {
                const float re = spectra[j + 1][b] - spectra[j][b];
                const float im = spectra[j + 1][64 + b] - spectra[j][64 + b];
                sum += std::sqrt(re * re + im * im);
            }
            flux[j] = sum;
        }
    }
    else
        std::fill(std::begin(flux), std::end(flux), 0.0f);

    int32_t onset = -1;
    for (int32_t k = 0; k < kAnalysisFrames; ++k)
    {
        // Each of the 15 values covers 17 frames, and the remainder keeps the index in range past
        // frame 254. A sample of 0.3 with a change of 12 reads as 12.3, scaled below to 0.123.
        const float f = flux[(k / 17) % 15];
        float a = std::fabs(L[2 * k]) + f;
        float b = std::fabs(L[2 * k + 1]) + f;
        if (magic)
        {
            a *= 0.01f;
            b *= 0.01f;
        }
        meterLeft = std::max(meterLeft, a);
        meterRight = std::max(meterRight, b);
        if (onset < 0 && (meterLeft > p || meterRight > p))
            onset = k;
    }

    // Moves the onset back to the nearest sign change, so the take starts at zero. With -0.02,
    // 0.03 and 0.08 at frames 9 to 11 and the onset at 11, the product turns negative at frame 10,
    // which becomes the onset and is silenced. If none is found the onset stays.
    if (!stereoOn && onset >= 0)
        for (int32_t k = onset; k >= 2; --k)
        {
            const float x0 = L[2 * (k - 1)];
            const float x1 = L[2 * k];
            const float product = x0 * x1;
            if (product < 0.0f || (product == 0.0f && !(x0 == 0.0f && x1 == 0.0f)))
            {
                onset = k;
                L[2 * k] = 0.0f;
                L[2 * k + 1] = 0.0f;
                break;
            }
        }

    meterLeft = std::min(meterLeft, 1.0f);
    meterRight = std::min(meterRight, 1.0f);
    snapLeft = meterLeft;
    snapRight = meterRight;
    if (loopRecordFlag != 0)
        snapLeft = snapRight = loopRecordLevel;

    if (recordFlag == 0 && loopRecordFlag == 0)
        return;

    bool armed = true;
    if (!capturing)
    {
        if (snapLeft <= p && snapRight <= p)
            armed = false;
        else
        {
            capturing = true;
            // The whole block is written below, so the take has to start part way into it: a write
            // position of 1000 and an onset at 37 give 1037. Without an onset it starts with the
            // block.
            armStart = writePos + (onset >= 0 ? onset : 0);
        }
    }
    if (armed && capturing && !(snapLeft >= g || snapRight >= g))
    {
        capturing = false;
        if (takeOpen)
        {
            // A take still too short stays open while the tape stops. The next sound is then
            // written right behind it and becomes part of the same take.
            const bool shortTake = target >= 0 && writePos - slots[target].start < kMinTakeFrames;
            if (!shortTake)
                closeTake();
        }
    }

    // Opening waits for the higher trigger level, but the start goes back to where capture began,
    // so the quiet beginning of a sound is kept. If the trigger is never reached, no slot is used,
    // though the tape has moved on.
    if (!takeOpen && target >= 0 && (snapLeft > t || snapRight > t))
    {
        takeOpen = true;
        slots[target].start = armStart;
        slots[target].used = true;
    }

    if (capturing)
        for (int32_t k = 0; k < kAnalysisFrames; ++k)
        {
            float* frame = tape + size_t(writePos) * 2;
            frame[0] = L[2 * k];
            frame[1] = L[2 * k + 1];
            // At the end of the tape the position stays put and the last frame is written over and
            // over, so the write never leaves the buffer.
            if (writePos < kLastWriteFrame)
                ++writePos;
        }
}
