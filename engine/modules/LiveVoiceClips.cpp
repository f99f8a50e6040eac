/*
 * Reads numbered WAV files into mono source samples and converts them to the playback rate. load()
 * replaces only the sources, so a setRate() call must follow before samples() and length() show
 * the new material. setRate() starts from the kept sources each time, so repeated rate changes do
 * not pile up conversion losses.
 */
#include "engine/modules/LiveVoiceClips.h"

#include "engine/io/BoundedReader.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// File rates outside this range are refused: the conversion would make or lose too much.
constexpr double minFileRate = 8000.0;
constexpr double maxFileRate = 384000.0;
} // namespace

juce::File LiveVoiceClips::defaultRoot()
{
    return juce::File::getSpecialLocation(juce::File::globalApplicationsDirectory);
}

juce::File LiveVoiceClips::clipFile(const juce::File& root, int32_t n)
{
    return root.getChildFile(TRANS("QELM LIVE CONTROL"))
        .getChildFile(TRANS("Voices"))
        .getChildFile(juce::String(n) + TRANS(".wav"));
}

void LiveVoiceClips::load(const juce::File& root)
{
    juce::WavAudioFormat wav;
    for (int32_t slot = 0; slot < slotCount; ++slot)
    {
        Source& source = sources[size_t(slot)];
        // Emptied first, so that a refusal below leaves no clip from an earlier load in the slot.
        source = {};
        juce::MemoryBlock bytes;
        if (BoundedReader::readFile(clipFile(root, slot + 1), maxFileBytes, bytes) !=
            BoundedReader::Refusal::none)
            continue;
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(new juce::MemoryInputStream(bytes, false), true));
        // The negated comparison also refuses a NaN rate, and the 8-bit minimum keeps frameBytes
        // from being 0 in the division below.
        if (reader == nullptr || reader->numChannels < 1 || !(reader->sampleRate >= minFileRate) ||
            reader->sampleRate > maxFileRate || reader->bitsPerSample < 8)
            continue;
        // The declared length is trusted only as far as the file's bytes can hold it.
        const auto frameBytes = juce::int64(reader->numChannels) * (reader->bitsPerSample / 8);
        // A 16-bit stereo frame takes 4 bytes, so 400000 bytes allow at most 100000 frames,
        // whatever the header says.
        const juce::int64 present = juce::int64(bytes.getSize()) / frameBytes;
        const auto longest = juce::int64(maxClipSeconds * reader->sampleRate);
        const juce::int64 frames = std::min({reader->lengthInSamples, present, longest});
        if (frames < 1)
            continue;
        const int channels = int(std::min<unsigned>(reader->numChannels, 64u));
        juce::AudioBuffer<float> decoded(channels, int(frames));
        if (!reader->read(&decoded, 0, int(frames), 0, true, true))
            continue;
        source.samples.assign(size_t(frames), 0.0f);
        // Each channel adds its share of 1 / channels, so the mono sum of full-scale channels
        // stays within full scale.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::addWithMultiply(source.samples.data(),
                                                         decoded.getReadPointer(c),
                                                         1.0f / float(channels), int(frames));
        for (float& x : source.samples)
            x = std::isfinite(x) ? x : 0.0f;
        source.rate = reader->sampleRate;
    }
    // setRate() refuses 0 itself, so its next valid rate differs from this one and forces a
    // conversion, even at the rate used before.
    clipRate = 0.0;
}

void LiveVoiceClips::setRate(double rate)
{
    if (!(rate > 0.0) || rate == clipRate)
        return;
    clipRate = rate;
    for (int32_t slot = 0; slot < slotCount; ++slot)
    {
        const Source& source = sources[size_t(slot)];
        std::vector<float>& clip = clips[size_t(slot)];
        clip.clear();
        if (source.samples.empty())
            continue;
        if (source.rate == rate)
        {
            clip = source.samples;
            continue;
        }
        // From 22050 to 44100 Hz the ratio is 0.5, so 1000 samples become 2000.
        const double ratio = source.rate / rate; // input samples per output sample
        const auto out = std::min<size_t>(size_t(double(source.samples.size()) / ratio),
                                          size_t(maxClipSeconds * rate));
        if (out < 1)
            continue;
        // The interpolator reads a few samples past the last one it places; they are silence.
        std::vector<float> padded(source.samples);
        padded.resize(padded.size() + 8, 0.0f);
        clip.assign(out, 0.0f);
        juce::LagrangeInterpolator interpolator;
        interpolator.process(ratio, padded.data(), clip.data(), int(out));
    }
}
