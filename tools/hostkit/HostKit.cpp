/*
 * Loads a plug-in, runs audio through it offline and supplies what such a run needs: a transport,
 * parsed automation, a test voice, level measurement and WAV files. The render resolves the
 * automation and settles the layout before it prepares the plug-in, then for each block sets the
 * parameters that are due, processes the block and moves the transport on. Functions that can fail
 * on their input report it by their return value, with the reason in `error`.
 */
#include "tools/hostkit/HostKit.h"

#include <algorithm>
#include <cmath>

namespace hostkit
{

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(const juce::File& file, double sampleRate,
                                                      int blockSize, juce::String& error)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    // A module inside a VST3 bundle stands for the bundle.
    juce::File target = file;
    // The walk goes on after a match, so the outermost .vst3 folder wins, and `file` itself may be
    // that folder. It ends at the file system's root, which is its own parent.
    for (auto dir = file; dir.getParentDirectory() != dir; dir = dir.getParentDirectory())
        if (dir.hasFileExtension(".vst3") && dir.isDirectory())
            target = dir;
#if JUCE_WINDOWS
    // JUCE's VST3 hosting on Windows takes the module inside the bundle instead.
    if (target.isDirectory())
        target = target.getChildFile("Contents")
                     .getChildFile("x86_64-win")
                     .getChildFile(target.getFileName());
#endif

    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formats.getFormats())
    {
        if (!format->fileMightContainThisPluginType(target.getFullPathName()))
            continue;
        format->findAllTypesForFile(found, target.getFullPathName());
        // The first format that finds a type settles the search; later formats are not asked.
        if (!found.isEmpty())
            break;
    }

    if (found.isEmpty())
    {
        error = "no plug-in found in " + target.getFullPathName();
        return nullptr;
    }

    // When the file holds several types, the first one found is loaded.
    return formats.createPluginInstance(*found[0], sampleRate, blockSize, error);
}

// Everything is derived from the sample count. At 44100 Hz and 120 bpm, 220500 samples are 5
// seconds or 10 quarters: the last bar began at quarter 8, and 2 bars are complete.
juce::Optional<juce::AudioPlayHead::PositionInfo> MovingPlayHead::getPosition() const
{
    PositionInfo info;
    const double seconds = double(samplesPlayed) / sampleRate;
    info.setBpm(bpm);
    info.setTimeSignature(TimeSignature{4, 4});
    info.setTimeInSamples(samplesPlayed);
    info.setTimeInSeconds(seconds);
    const double quarters = seconds * bpm / 60.0;
    info.setPpqPosition(quarters);
    info.setPpqPositionOfLastBarStart(std::floor(quarters / 4.0) * 4.0);
    info.setBarCount(juce::int64(quarters / 4.0));
    info.setIsPlaying(playing);
    return info;
}

bool parseParameterChange(const juce::String& text, ParameterChange& change, juce::String& error)
{
    // Searching from the end lets a name contain '=' or '@': "A=B=0.5@2" gives the name "A=B", the
    // value 0.5 and the time 2. Without an '@' the search for '=' gets an empty text, so both
    // indices are -1 and the text is refused below.
    const int at = text.lastIndexOfChar('@');
    const int equals = text.substring(0, std::max(at, 0)).lastIndexOfChar('=');
    const juce::String valueText = text.substring(equals + 1, at).trim();
    const juce::String timeText = text.substring(at + 1).trim();
    const auto isNumber = [](const juce::String& t)
    { return t.isNotEmpty() && t.containsOnly("0123456789.+-eE"); };
    if (at < 0 || equals <= 0 || !isNumber(valueText) || !isNumber(timeText))
    {
        error = "a parameter change reads NAME=VALUE@SECONDS, not \"" + text + "\"";
        return false;
    }
    change.name = text.substring(0, equals).trim();
    change.value = valueText.getFloatValue();
    change.seconds = timeText.getDoubleValue();
    // The ranges are tested in negated form so that a NaN, which fails every comparison, is
    // refused as well.
    if (!(change.value >= 0.0f && change.value <= 1.0f) || !(change.seconds >= 0.0) ||
        !std::isfinite(change.seconds))
    {
        error = "in \"" + text + "\" the value must lie in 0..1 and the time must not be negative";
        return false;
    }
    return true;
}

juce::AudioProcessorParameter* findParameter(juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName(1024) == name)
            return p;
    return nullptr;
}

bool render(juce::AudioProcessor& plugin, const juce::AudioBuffer<float>& input,
            juce::AudioBuffer<float>& output, const RenderSettings& s, juce::String& error)
{
    struct Scheduled
    {
        juce::AudioProcessorParameter* parameter;
        float value;
        double seconds;
    };
    // All names are resolved before the plug-in is touched, so an unknown one fails with its
    // layout and state unchanged.
    std::vector<Scheduled> schedule;
    for (const auto& c : s.automation)
    {
        auto* p = findParameter(plugin, c.name);
        if (p == nullptr)
        {
            error = "the plug-in has no parameter \"" + c.name + "\"";
            return false;
        }
        schedule.push_back({p, c.value, c.seconds});
    }
    // When two changes set one parameter at the same time, the later one in the list is applied
    // last and stands.
    std::stable_sort(schedule.begin(), schedule.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.seconds < b.seconds; });

    // Any count other than 1 is taken as stereo.
    const auto setFor = [](int channels)
    { return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(); };
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(setFor(s.inputChannels));
    layout.outputBuses.add(setFor(s.outputChannels));
    if (!plugin.setBusesLayout(layout))
    {
        error = "the plug-in refuses " + juce::String(s.inputChannels) + " in / " +
                juce::String(s.outputChannels) + " out";
        return false;
    }

    MovingPlayHead playHead(s.bpm, s.sampleRate);
    plugin.setPlayHead(s.withPlayHead ? &playHead : nullptr);
    plugin.setNonRealtime(true);
    plugin.prepareToPlay(s.sampleRate, s.blockSize);

    const int total = input.getNumSamples();
    // The plug-in works in place, so the block needs room for the larger of the two channel
    // counts.
    const int channels = std::max(s.inputChannels, s.outputChannels);
    output.setSize(s.outputChannels, total);
    juce::AudioBuffer<float> block(channels, s.blockSize);
    juce::MidiBuffer midi;

    size_t nextChange = 0;
    for (int start = 0; start < total; start += s.blockSize)
    {
        // A change waits for the first block that starts at or after its time. At 44100 Hz with
        // blocks of 512, a change at 0.02 s (sample 882) is set before the block starting at 1024.
        // Several due changes are set in one go.
        for (; nextChange < schedule.size() &&
               double(start) >= schedule[nextChange].seconds * s.sampleRate;
             ++nextChange)
            schedule[nextChange].parameter->setValue(schedule[nextChange].value);

        const int n = std::min(s.blockSize, total - start);
        // The last block may be shorter; the final argument keeps the memory already allocated.
        block.setSize(channels, n, false, false, true);
        // Clears the previous block's output, which would otherwise reach the plug-in in channels
        // without input.
        block.clear();
        // An input with too few channels repeats its last one, so a mono file feeds both sides of
        // a stereo plug-in.
        for (int c = 0; c < s.inputChannels; ++c)
            block.copyFrom(c, 0, input, std::min(c, input.getNumChannels() - 1), start, n);

        midi.clear();
        plugin.processBlock(block, midi);
        // Moves on only after processing, so that during a block the play head reports its first
        // sample.
        playHead.advance(n);
        if (s.midiOut != nullptr)
            for (const auto meta : midi)
            {
                // Event positions count from the block's start: position 10 in the block at 1024
                // is stamped 1034.
                s.midiOut->push_back(meta.getMessage());
                s.midiOut->back().setTimeStamp(double(start + meta.samplePosition));
            }

        for (int c = 0; c < s.outputChannels; ++c)
            output.copyFrom(c, start, block, c, 0, n);
    }

    plugin.releaseResources();
    // The play head is a local object, so the plug-in must let go of it before this function
    // returns.
    plugin.setPlayHead(nullptr);
    return true;
}

SignalStats measure(const juce::AudioBuffer<float>& buffer, int start, int length)
{
    // A negative length means up to the end of the buffer.
    if (length < 0)
        length = buffer.getNumSamples() - start;

    SignalStats stats;
    double sum = 0.0;
    juce::int64 count = 0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const float* data = buffer.getReadPointer(c, start);
        for (int i = 0; i < length; ++i)
        {
            const float x = data[i];
            if (!std::isfinite(x))
            {
                // NaN and infinite samples are counted apart and kept out of the peak and the RMS,
                // which one of them would spoil.
                ++stats.nonFinite;
                continue;
            }
            stats.peak = std::max(stats.peak, std::abs(x));
            stats.beyondFullScale += std::abs(x) > 1.0f ? 1 : 0;
            sum += double(x) * double(x);
            ++count;
        }
    }
    stats.rms = count > 0 ? std::sqrt(sum / double(count)) : 0.0;
    return stats;
}

juce::AudioBuffer<float> makeDemoVoice(double sampleRate, double seconds, int channels,
                                       double pitchHz)
{
    struct Formant
    {
        double freq, bandwidth, gain;
    };
    // An open "ah".
    const Formant formants[] = {{730.0, 90.0, 1.0}, {1090.0, 110.0, 0.5}, {2440.0, 170.0, 0.25}};

    const int n = int(seconds * sampleRate);
    juce::AudioBuffer<float> out(channels, n);
    out.clear();
    float* left = out.getWritePointer(0);

    const double twoPi = juce::MathConstants<double>::twoPi;
    // Keeps the harmonics below half the sample rate, where they would alias: 8000 Hz at a rate of
    // 44100, but 7200 Hz at 16000.
    const double limit = std::min(8000.0, 0.45 * sampleRate);
    double phase = 0.0;
    uint32_t noise = 22222u;

    for (int i = 0; i < n; ++i)
    {
        const double t = double(i) / sampleRate;
        // Vibrato of +-0.4 semitone at 5.5 Hz that grows in over the first second.
        const double depth = 0.4 * std::min(1.0, t);
        const double f0 = pitchHz * std::pow(2.0, depth * std::sin(twoPi * 5.5 * t) / 12.0);
        phase += twoPi * f0 / sampleRate;
        // Taking off whole turns changes no sine, because k is an integer, and keeps the phase
        // small enough to stay precise.
        if (phase > twoPi * 1000.0)
            phase -= twoPi * 1000.0;

        double s = 0.0;
        // The number of harmonics follows the vibrato; at 220 Hz with a limit of 8000 Hz there are
        // 36.
        for (int k = 1; k * f0 < limit; ++k)
        {
            const double f = k * f0;
            double envelope = 0.0;
            for (const auto& fm : formants)
            {
                // The distance from the formant's centre in bandwidths: a harmonic one bandwidth
                // away gets half the gain.
                const double d = (f - fm.freq) / fm.bandwidth;
                envelope += fm.gain / (1.0 + d * d);
            }
            s += envelope * std::pow(double(k), -0.7) * std::sin(k * phase);
        }

        // Unsigned arithmetic wraps, and the seed is fixed, so each call yields the same noise.
        // The top 24 bits become a value within 0.002 of zero.
        noise = noise * 1664525u + 1013904223u;
        const double breath = (double(noise >> 8) / double(1u << 24) - 0.5) * 0.004;

        const double attack = std::min(1.0, t / 0.08);
        const double release = std::min(1.0, (seconds - t) / 0.15);
        left[i] = float((0.25 * s + breath) * attack * std::max(0.0, release));
    }

    // Scales the peak to 0.5; a silent or empty result is left alone to avoid dividing by zero.
    const float peak = out.getMagnitude(0, 0, n);
    if (peak > 0.0f)
        out.applyGain(0, 0, n, 0.5f / peak);
    for (int c = 1; c < channels; ++c)
        out.copyFrom(c, 0, out, 0, 0, n);
    return out;
}

bool readWav(const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate,
             juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
    {
        error = "cannot read audio file " + file.getFullPathName();
        return false;
    }
    buffer.setSize(int(reader->numChannels), int(reader->lengthInSamples));
    reader->read(&buffer, 0, int(reader->lengthInSamples), 0, true, true);
    sampleRate = reader->sampleRate;
    return true;
}

bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
              juce::String& error, int bitsPerSample)
{
    // An output stream on an existing file would append to it, so the old file goes first.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream(file.createOutputStream());
    if (stream == nullptr)
    {
        error = "cannot create " + file.getFullPathName();
        return false;
    }
    juce::WavAudioFormat wav;
    // The stream keeps its owner here until a writer exists, because a failed call does not take
    // it over.
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), sampleRate, unsigned(buffer.getNumChannels()), bitsPerSample, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write WAV to " + file.getFullPathName();
        return false;
    }
    stream.release(); // the writer owns the stream now
    if (!writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples()))
    {
        error = "write failed: " + file.getFullPathName();
        return false;
    }
    return true;
}

} // namespace hostkit
