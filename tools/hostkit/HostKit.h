#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

// Host-side helpers shared by the render tool and the end-to-end tests.
namespace hostkit
{

// Loads a VST3 bundle or a VST2 module. Must run on the message thread.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin(const juce::File& file, double sampleRate,
                                                      int blockSize, juce::String& error);

// What a host reads of a loaded plug-in, one "key: value" line each: its description (format,
// name, vendor, version, ids, channels), MIDI, tail and programs, and whether it accepts each of
// a few channel layouts (mono and stereo ones and some it should refuse).
juce::StringArray describe(juce::AudioPluginInstance& plugin);

// A playing transport at a fixed tempo, 4/4, that moves with the samples processed.
class MovingPlayHead : public juce::AudioPlayHead
{
public:
    MovingPlayHead(double bpm, double sampleRate) : bpm(bpm), sampleRate(sampleRate) {}

    juce::Optional<PositionInfo> getPosition() const override;
    void advance(int samples) { samplesPlayed += samples; }
    void setPlaying(bool on) { playing = on; }

private:
    double bpm;
    double sampleRate;
    juce::int64 samplesPlayed = 0;
    bool playing = true;
};

// Host automation: the host parameter called `name` takes the normalised `value` at the first
// block boundary at or after `seconds`, as a host that automates between blocks sets it.
struct ParameterChange
{
    juce::String name;
    float value = 0.0f;
    double seconds = 0.0;
};

// "NAME=VALUE@SECONDS", the value normalised (0 to 1), for example "FREEZE=1@2.0".
bool parseParameterChange(const juce::String& text, ParameterChange& change, juce::String& error);

// The plug-in's host parameter of that name, or null.
juce::AudioProcessorParameter* findParameter(juce::AudioProcessor& plugin,
                                             const juce::String& name);

struct RenderSettings
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    double bpm = 120.0;
    int inputChannels = 2;
    int outputChannels = 2;
    bool withPlayHead = true;
    std::vector<ParameterChange> automation; // applied in time order, ties in list order
    // When set, receives every MIDI message the plug-in sends, its time stamp in samples from
    // the start of the render.
    std::vector<juce::MidiMessage>* midiOut = nullptr;
};

// Prepares the plug-in with the settings' layout and runs the whole input through it in blocks
// of the given size, applying the automation at the block boundaries. Returns false (with a
// reason) when the plug-in refuses the layout or has no parameter of an automated name. Any
// processor will do: a loaded plug-in, or one made in-process to compare it with.
bool render(juce::AudioProcessor& plugin, const juce::AudioBuffer<float>& input,
            juce::AudioBuffer<float>& output, const RenderSettings& settings, juce::String& error);

struct SignalStats
{
    float peak = 0.0f;
    double rms = 0.0;
    int nonFinite = 0;
    int beyondFullScale = 0; // finite samples above 1 in magnitude: an integer file clips them
};

SignalStats measure(const juce::AudioBuffer<float>& buffer, int start = 0, int length = -1);

// A few seconds of a synthetic sung vowel "ah": a glottal-like harmonic source at the given
// pitch with vibrato, shaped by three formants, with a soft attack and release. Deterministic.
juce::AudioBuffer<float> makeDemoVoice(double sampleRate, double seconds, int channels,
                                       double pitchHz = 220.0);

// Magnitudes of the Hann-windowed spectrum of `length` samples of channel 0 from `start`, over
// the next power of two at or above `length` (zero-padded): bin k lies at k * rate / size.
std::vector<double> magnitudeSpectrum(const juce::AudioBuffer<float>& buffer, int start, int length,
                                      int& fftSize);

// The pitch of a harmonic sound in the range [lowHz, highHz], from the spectrum above: the
// frequency whose first three harmonics together are strongest (a harmonic product), moved down
// to a subharmonic only when the harmonics between its own ones are there too. Neither the
// strongest harmonic nor a subharmonic is taken for the pitch. 0 when there is no signal.
double estimatePitch(const juce::AudioBuffer<float>& buffer, int start, int length,
                     double sampleRate, double lowHz = 70.0, double highHz = 600.0);

// The plug-in keeps its files under an application-data root, which CORVANE_APPDATA_ROOT
// redirects; a host of ours never lets it touch the user's own. This points the variable at
// `requested` when given, else keeps the root it already names, else makes a temporary folder;
// with `fresh` set it always makes a new temporary folder. The temporary folder is removed and
// the variable restored on destruction.
class AppDataRoot
{
public:
    explicit AppDataRoot(const juce::File& requested = {}, bool fresh = false);
    ~AppDataRoot();
    AppDataRoot(const AppDataRoot&) = delete;
    AppDataRoot& operator=(const AppDataRoot&) = delete;

    const juce::File& folder() const { return root; }

private:
    juce::File root;
    juce::File temporary;
    bool changed = false;
    bool hadPrevious = false;
    juce::String previous;
};

// Converts a readable content definition (the source form of resources/content, long keys and
// plain numbers) with the build's converter into an update file "QELM Corvane_UPDATE_<number>.txt"
// in the update folder under the application-data root, where the plug-in looks for a newer
// definition than its built-in one when it starts. Returns the file written, or a default File
// and the reason in `error`. Must run before the plug-in is loaded. A cross-built kit (the
// Windows one) has no converter to run and always refuses.
juce::File installContentUpdate(const juce::File& appDataRoot, const juce::File& definition,
                                juce::String& error, int number = 199);

// A piece of text repeated `times` times.
struct TextRun
{
    std::string text;
    juce::int64 times = 1;
};

// Writes the XML text made of `runs`, as it stands, in the stored form of an update file (the
// Base64 text of an xml blob), "QELM Corvane_UPDATE_<number>.txt" in the update folder under
// the application-data root. The text is streamed: a text of hundreds of megabytes costs no
// memory. For hostile and hand-made definitions; readable ones go through
// installContentUpdate. Returns the file written, or a default File and the reason in `error`.
juce::File installRawContentUpdate(const juce::File& appDataRoot, const std::vector<TextRun>& runs,
                                   juce::String& error, int number = 199);

bool readWav(const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate,
             juce::String& error);
// 16 or 24 bits are integer samples; 32 bits are floats, the samples exactly as the plug-in
// gave them.
bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
              juce::String& error, int bitsPerSample = 24);

} // namespace hostkit
