/*
 * Writes a block of float audio to a new WAV or AIFF file under the first free name in a folder.
 * writeAudioFile picks the name and hands writeNewFile a callback that has fillAudio encode into
 * the stream it is given; if the name turns out to be taken, it looks for the next one. Its
 * failures return through one helper, which logs them.
 */
#include "engine/io/AudioFileExport.h"

#include "engine/io/FileReplace.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace
{
// JUCE's writers delete the stream they are given; this one passes everything on to a stream
// that stays with the caller, who checks it after the writer has closed.
class BorrowedStream : public juce::OutputStream
{
public:
    explicit BorrowedStream(juce::OutputStream& out) : target(out) {}
    void flush() override { target.flush(); }
    // Needed by the writer, which seeks back to the header to put in the final sizes.
    bool setPosition(juce::int64 p) override { return target.setPosition(p); }
    juce::int64 getPosition() override { return target.getPosition(); }
    bool write(const void* data, size_t n) override { return target.write(data, n); }

private:
    juce::OutputStream& target;
};

// Beyond this many clashing names something else is wrong with the folder.
constexpr int kMaxNameTries = 10000;

AudioFileResult failure(const juce::File& folder, const juce::String& name,
                        const juce::String& reason)
{
    juce::Logger::writeToLog("Corvane: could not write \"" + name + "\" in \"" +
                             folder.getFullPathName() + "\": " + reason);
    return {false, {}, reason};
}

bool fillAudio(juce::OutputStream& out, const AudioFileFormat& format, const float* const* channels,
               int numChannels, int frames)
{
    const juce::StringPairArray noMetadata;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (format.container == AudioContainer::aiff)
    {
        juce::AiffAudioFormat aiff;
        writer.reset(aiff.createWriterFor(new BorrowedStream(out), format.sampleRate,
                                          static_cast<unsigned int>(numChannels),
                                          format.bitsPerSample, noMetadata, 0));
    }
    else
    {
        juce::WavAudioFormat wav;
        writer.reset(wav.createWriterFor(new BorrowedStream(out), format.sampleRate,
                                         juce::AudioChannelSet::canonicalChannelSet(numChannels),
                                         format.bitsPerSample, noMetadata, 0));
    }
    // JUCE gives no writer for a format it does not support, such as an unknown bit depth.
    if (writer == nullptr)
        return false;
    const bool written = writer->writeFromFloatArrays(channels, numChannels, frames);
    // Has to come before the return: closing the writer still writes to the stream, which the
    // caller checks afterwards.
    writer.reset(); // writes the header's final sizes
    return written;
}
} // namespace

// Only looks and reserves nothing, so the name may be taken by the time it is used. Numbering
// starts at 2: "Take.wav" is followed by "Take (2).wav". When all names up to "(10000)" exist, an
// empty File comes back.
juce::File firstFreeName(const juce::File& folder, const juce::String& name,
                         const juce::String& extension)
{
    for (int n = 1; n <= kMaxNameTries; ++n)
    {
        const juce::String suffix = n == 1 ? juce::String() : " (" + juce::String(n) + ")";
        juce::File candidate = folder.getChildFile(name + suffix + extension);
        if (!candidate.exists())
            return candidate;
    }
    return {};
}

AudioFileResult writeAudioFile(const juce::File& folder, const juce::String& name,
                               const AudioFileFormat& format, const float* const* channels,
                               int numChannels, int frames)
{
    // Zero frames are let through; only a negative count is refused.
    if (numChannels < 1 || numChannels > 2 || frames < 0 || format.sampleRate <= 0)
        return failure(folder, name, "no audio to write");
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return failure(folder, name, "the folder cannot be made");
    if (!folder.isDirectory())
        return failure(folder, name, "the folder cannot be made");

    // A name taken between the look and the move is passed over like one taken before.
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt)
    {
        const juce::File target = firstFreeName(folder, name, format.extension());
        if (target == juce::File())
            break;
        // The callback builds a new writer on each call, so a retry under another name encodes
        // from the first frame again.
        if (writeNewFile(target, [&](juce::OutputStream& out)
                         { return fillAudio(out, format, channels, numChannels, frames); }))
            return {true, target, {}};
        // With no file of that name there was no clash, and another name would not help. If there
        // is one, the next look passes over it.
        if (!target.exists())
            return failure(folder, name, "the file cannot be written");
    }
    return failure(folder, name, "no free file name");
}
