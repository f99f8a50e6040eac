// corvane_render: runs a sound through the built plug-in, as a host would, and writes the result.

#include "tools/hostkit/HostKit.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Turns the command line into an Options, checks it into a hostkit::RenderSettings, prepares one
// input buffer at the render's rate and hands both to the loaded plug-in through hostkit::render.
// The order in main carries the rules: settings come before any file is read, the application-data
// folder and content update before the plug-in loads, and a saved state before the render. Each
// step that can fail fills the shared error string and leaves through fail. The exit code is 0 for
// success, 1 for a failure, 2 for missing arguments and 3 for output holding NaN or infinite
// samples.
const char* usage =
    "usage: corvane_render --out OUT.wav [options]\n"
    "       corvane_render --describe [--plugin PATH]\n"
    "  --plugin PATH       VST3 bundle (.vst3) or VST2 module (.so, .dll); default: the VST3\n"
    "  --in IN.wav         input sound; default: the built-in demo voice\n"
    "  --seconds S         length of the demo voice (default 4)\n"
    "  --tail S            seconds of silence fed in after the input (default 0)\n"
    "  --rate HZ           sample rate (default: the input file's, or 44100)\n"
    "  --block N           host block size (default 512)\n"
    "  --tempo BPM         tempo of the playing transport (default 120)\n"
    "  --bits N            bits per sample of OUT.wav: 32 (float, the default: every sample\n"
    "                      as the plug-in gave it), or 16 or 24 (integers: a sample beyond\n"
    "                      full scale is clipped, and the tool says how many were)\n"
    "  --write-input FILE  also write the input as the plug-in receives it (the demo voice or\n"
    "                      IN.wav at the render's rate, the tail's silence, the channels of\n"
    "                      its input bus) as a 32-bit float WAV\n"
    "  --no-playhead       offer the plug-in no transport at all\n"
    "  --mono-in, --mono-out   channel layout (default stereo in, stereo out)\n"
    "  --param NAME=V@S    host automation: the host parameter NAME takes the normalised value\n"
    "                      V (0 to 1) at the first block boundary at or after S seconds, as a\n"
    "                      host automating it would set it; repeat for more changes, e.g.\n"
    "                      --param \"FREEZE=1@2.0\" --param \"FREEZE=0@7\"\n"
    "  --list-params       print the plug-in's host parameters and exit\n"
    "  --state FILE        restore this saved plug-in state before rendering\n"
    "  --save-state FILE   write the plug-in state after rendering\n"
    "  --appdata DIR       application-data folder the plug-in uses (default: a temporary\n"
    "                      folder, removed afterwards, unless CORVANE_APPDATA_ROOT is set)\n"
    "  --content FILE.xml  readable content definition (the form of resources/content) that\n"
    "                      the plug-in loads in place of its built-in one: it is converted and\n"
    "                      written to the update folder of the application-data folder\n"
    "                      as update 199 before the plug-in loads\n"
    "  --describe          print what a host reads of the plug-in (identity, MIDI, tail, the\n"
    "                      channel layouts it accepts) and exit\n";

// Returns the exit code as well as printing, so that a caller can leave main with "return
// fail(...)". The text goes to stderr, which keeps stdout for results.
int fail(const juce::String& message)
{
    std::fprintf(stderr, "corvane_render: %s\n", message.toRawUTF8());
    return 1;
}

// The ratio counts input samples per output sample. From 96000 to 48000 Hz it is 2, so 1000
// samples become int(1000 / 2) = 500; a fractional length is cut, not rounded up.
juce::AudioBuffer<float> resample(const juce::AudioBuffer<float>& in, double from, double to)
{
    // Equal rates bypass the interpolator, so a file rendered at its own rate reaches the plug-in
    // sample for sample.
    if (from == to)
        return in;
    const double ratio = from / to;
    const int n = int(double(in.getNumSamples()) / ratio);
    juce::AudioBuffer<float> out(in.getNumChannels(), n);
    for (int c = 0; c < in.getNumChannels(); ++c)
    {
        // The interpolator carries the last samples it saw from call to call. A new one for each
        // channel keeps the end of one channel out of the start of the next.
        juce::LagrangeInterpolator interpolator;
        interpolator.process(ratio, in.getReadPointer(c), out.getWritePointer(c), n);
    }
    return out;
}

// The input as the plug-in's input bus receives it: a mono sound feeds every channel, and a
// mono bus takes the first channel only.
juce::AudioBuffer<float> asFed(const juce::AudioBuffer<float>& input, int channels)
{
    juce::AudioBuffer<float> fed(channels, input.getNumSamples());
    // The min picks the source channel: mono into two channels gives min(0, 0) and min(1, 0), so
    // channel 0 feeds both. With one bus channel the loop runs once and takes channel 0 of a
    // stereo sound.
    for (int c = 0; c < channels; ++c)
        fed.copyFrom(c, 0, input, std::min(c, input.getNumChannels() - 1), 0,
                     input.getNumSamples());
    return fed;
}

// "--name value" options, bare "--flag" switches and the repeatable "--param".
struct Options
{
    // Keyed by the option with its dashes. Setting a key again replaces its value, so the last of
    // two equal options counts.
    juce::StringPairArray values;
    juce::StringArray flags;
    // Kept apart from values because every repeat must survive, in the order given.
    juce::StringArray params;

    bool has(const char* name) const { return flags.contains(name) || values.containsKey(name); }
    // The fallback stands in only for an option that was not given. An option given with odd text
    // returns that text, and main's range checks have to catch it.
    juce::String get(const char* name, const juce::String& fallback) const
    {
        return values.containsKey(name) ? values[name] : fallback;
    }
};

// Sorts each argument by shape alone and leaves the meaning of values to main. It stops at the
// first argument that fits nowhere, with error set and options filled as far as it got.
bool parse(int argc, char* argv[], Options& options, juce::String& error)
{
    // A new switch must be listed here, or it would be taken for an option and swallow the
    // argument after it.
    const juce::StringArray switches{
        "--help", "-h", "--no-playhead", "--mono-in", "--mono-out", "--list-params", "--describe"};
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        // Switches are tested before the general "--" case: in "--describe --plugin X" the word
        // --plugin must stay an option of its own and not become the value of --describe.
        if (switches.contains(arg))
            options.flags.add(arg);
        else if (arg == "--param" && i + 1 < argc)
            options.params.add(juce::String(argv[++i]));
        else if (arg.startsWith("--") && i + 1 < argc)
            options.values.set(arg, juce::String(argv[++i]));
        else
        {
            // Reached by a bare word and also by a value option standing last, which has no
            // argument left to take.
            error = "unexpected argument " + arg;
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Declared first so that it is destroyed last, after the plug-in and everything else here that
    // relies on JUCE's message thread.
    juce::ScopedJuceInitialiser_GUI juceInit;
    Options args;
    juce::String error;
    if (!parse(argc, argv, args, error))
        return fail(error + "\n" + usage);

    const bool help = args.has("--help") || args.has("-h");
    const bool listParams = args.has("--list-params");
    const bool describe = args.has("--describe");
    // The two printing modes need no output file. Help that was asked for is a success on stdout;
    // a missing --out prints the same text to stderr and returns 2.
    if (help || (!args.has("--out") && !listParams && !describe))
    {
        std::fputs(usage, help ? stdout : stderr);
        return help ? 0 : 2;
    }

    const auto value = [&](const char* option, const juce::String& fallback)
    { return args.get(option, fallback); };
    // An absolute path is taken as it is, a relative one from the working directory. Callers with
    // an optional file test args.has first.
    const auto fileFor = [&](const char* option)
    { return juce::File::getCurrentWorkingDirectory().getChildFile(args.get(option, {})); };

    hostkit::RenderSettings settings;
    settings.blockSize = value("--block", "512").getIntValue();
    settings.bpm = value("--tempo", "120").getDoubleValue();
    settings.inputChannels = args.has("--mono-in") ? 1 : 2;
    settings.outputChannels = args.has("--mono-out") ? 1 : 2;
    settings.withPlayHead = !args.has("--no-playhead");
    // Text that is no number reads as 0, so "--block abc" is refused here together with zero and
    // negative sizes.
    if (settings.blockSize < 1 || settings.bpm <= 0.0)
        return fail("block size and tempo must be positive");
    const int bits = value("--bits", "32").getIntValue();
    if (bits != 16 && bits != 24 && bits != 32)
        return fail("bits per sample must be 16, 24 or 32");
    // Malformed automation ends the run here, before a sound is read or the plug-in is loaded.
    for (const auto& text : args.params)
    {
        hostkit::ParameterChange change;
        if (!hostkit::parseParameterChange(text, change, error))
            return fail(error);
        settings.automation.push_back(change);
    }

    juce::AudioBuffer<float> input;
    // Holds for the demo voice; readWav puts the file's rate in its place.
    double inputRate = 44100.0;
    if (args.has("--in"))
    {
        if (!hostkit::readWav(fileFor("--in"), input, inputRate, error))
            return fail(error);
    }
    // Must follow the reading of the file, since the file's rate is the default for --rate.
    settings.sampleRate = value("--rate", juce::String(inputRate)).getDoubleValue();
    if (settings.sampleRate < 8000.0)
        return fail("sample rate too low");
    // A file is brought to the render's rate, while the demo voice is made at that rate and needs
    // no resampling.
    if (args.has("--in"))
        input = resample(input, inputRate, settings.sampleRate);
    else
        input = hostkit::makeDemoVoice(
            settings.sampleRate, value("--seconds", "4").getDoubleValue(), settings.inputChannels);

    const double tail = value("--tail", "0").getDoubleValue();
    if (tail < 0.0 || tail > 3600.0)
        return fail("the tail must lie between 0 and 3600 seconds");
    // Runs after resampling, so the tail is counted at the render's rate. The two true arguments
    // keep the sound and clear the added samples: at 44100 Hz, a 4 s voice with a 2 s tail grows
    // from 176400 to 264600 samples, the last 88200 silent.
    if (tail > 0.0)
    {
        const int before = input.getNumSamples();
        input.setSize(input.getNumChannels(), before + int(tail * settings.sampleRate), true, true);
    }

    // Must exist before the plug-in loads and outlive it: being declared earlier than plugin, it
    // is destroyed later.
    const hostkit::AppDataRoot appData(args.has("--appdata") ? fileFor("--appdata") : juce::File());
    // An empty File is installContentUpdate's sign of failure. The update has to be in the folder
    // before loadPlugin, as the plug-in picks it up on loading.
    if (args.has("--content") && hostkit::installContentUpdate(
                                     appData.folder(), fileFor("--content"), error) == juce::File())
        return fail(error);
    const juce::File pluginFile(juce::File::getCurrentWorkingDirectory().getChildFile(
        value("--plugin", CORVANE_DEFAULT_PLUGIN)));
    auto plugin = hostkit::loadPlugin(pluginFile, settings.sampleRate, settings.blockSize, error);
    if (plugin == nullptr)
        return fail(error);
    // Both printing modes return before --state is read, so they show the plug-in as loaded. When
    // both are given, this one wins.
    if (describe)
    {
        for (const auto& line : hostkit::describe(*plugin))
            std::printf("%s\n", line.toRawUTF8());
        return 0;
    }

    if (listParams)
    {
        const auto& parameters = plugin->getParameters();
        int midiControllers = 0; // what a VST3 wrapper adds to carry MIDI controllers
        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* p = parameters[i];
            // These are counted and not listed. The printed number stays the index in the full
            // parameter list, so the numbers can skip where such entries were passed over.
            if (p->getName(1024).startsWith("MIDI CC "))
            {
                ++midiControllers;
                continue;
            }
            std::printf("%d  %-16s %s, now %s\n", i, p->getName(1024).toRawUTF8(),
                        p->isDiscrete() ? (juce::String(p->getNumSteps()) + " steps").toRawUTF8()
                                        : "continuous",
                        p->getCurrentValueAsText().toRawUTF8());
        }
        if (midiControllers > 0)
            std::printf("and %d \"MIDI CC\" parameters of the VST3 wrapper\n", midiControllers);
        plugin.reset();
        return 0;
    }

    if (args.has("--state"))
    {
        juce::MemoryBlock state;
        if (!fileFor("--state").loadFileAsData(state))
            return fail("cannot read the state file");
        plugin->setStateInformation(state.getData(), int(state.getSize()));
    }

    // Written before the render, so the file is there even if rendering fails. It is always
    // 32-bit, whatever --bits says; asFed makes a copy for this file only, and render receives
    // input itself.
    if (args.has("--write-input") &&
        !hostkit::writeWav(fileFor("--write-input"), asFed(input, settings.inputChannels),
                           settings.sampleRate, error, 32))
        return fail(error);

    juce::AudioBuffer<float> output;
    if (!hostkit::render(*plugin, input, output, settings, error))
        return fail(error);

    const auto outFile = fileFor("--out");
    if (!hostkit::writeWav(outFile, output, settings.sampleRate, error, bits))
        return fail(error);

    // Taken after the render, so it holds what the automation and the sound have left behind in
    // the plug-in.
    if (args.has("--save-state"))
    {
        juce::MemoryBlock state;
        plugin->getStateInformation(state);
        if (!fileFor("--save-state").replaceWithData(state.getData(), state.getSize()))
            return fail("cannot write the state file");
    }

    // Measures the float buffer and not the file, so a peak above 1 shows even where a 16-bit or
    // 24-bit file has clipped it.
    const auto stats = hostkit::measure(output);
    std::printf("%s: %d samples x %d ch at %.0f Hz, peak %.4f, rms %.4f, nan/inf %d -> %s\n",
                plugin->getName().toRawUTF8(), output.getNumSamples(), output.getNumChannels(),
                settings.sampleRate, double(stats.peak), stats.rms, stats.nonFinite,
                outFile.getFullPathName().toRawUTF8());
    // Float files keep samples beyond full scale, so the count matters for integer files only.
    if (bits < 32 && stats.beyondFullScale > 0)
        std::fprintf(stderr,
                     "corvane_render: %d samples beyond full scale clipped in the %d-bit file "
                     "(--bits 32 keeps them)\n",
                     stats.beyondFullScale, bits);
    // The plug-in goes while the application-data folder and JUCE are still in place.
    plugin.reset();
    // The file has been written and measured by now; 3 lets a script tell a render with NaN or
    // infinite samples from a failed run.
    return stats.nonFinite == 0 ? 0 : 3;
}
