#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Host-side helpers shared by the render tool and the end-to-end tests.
namespace hostkit
{

// Loads a VST3 bundle or a VST2 module. Must run on the message thread.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin(const juce::File& file, double sampleRate,
                                                      int blockSize, juce::String& error);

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

struct RenderSettings
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    double bpm = 120.0;
    int inputChannels = 2;
    int outputChannels = 2;
    bool withPlayHead = true;
};

// Prepares the plug-in with the settings' layout and runs the whole input through it in blocks
// of the given size. Returns false (with a reason) when the plug-in refuses the layout.
bool render(juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
            juce::AudioBuffer<float>& output, const RenderSettings& settings,
            juce::String& error);

struct SignalStats
{
    float peak = 0.0f;
    double rms = 0.0;
    int nonFinite = 0;
};

SignalStats measure(const juce::AudioBuffer<float>& buffer, int start = 0, int length = -1);

// A few seconds of a synthetic sung vowel "ah": a glottal-like harmonic source at the given
// pitch with vibrato, shaped by three formants, with a soft attack and release. Deterministic.
juce::AudioBuffer<float> makeDemoVoice(double sampleRate, double seconds, int channels,
                                       double pitchHz = 220.0);

bool readWav(const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate,
             juce::String& error);
bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
              juce::String& error);

} // namespace hostkit
