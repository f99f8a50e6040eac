// corvane_guihost: opens the built plug-in's editor the way a host does, for tests that look at
// it. It loads the plug-in, optionally feeds it audio blocks from a thread of its own, puts the
// editor into an undecorated window at the screen's top-left corner, and runs a small script of
// steps on the message thread: waits, screenshots of the whole screen (ImageMagick's `import
// -window root`: the editor belongs to another module, so only the X server sees its pixels),
// host-side resizes and a report of the sizes it saw. A JUCEApplication, so that JUCE installs
// its X error handler.
//
//   corvane_guihost --out DIR [--plugin PATH] [--appdata DIR] [--audio] STEP...
//   steps:  wait:MS   shot:NAME (DIR/NAME.png)   height:H (host resize, width by aspect)
//           report (appends the editor's and the display's sizes, the number of audio blocks
//           run so far and the plug-in's parameter values to DIR/report.txt)
//           close (deletes the editor)   open (a new editor, when none is open)
//           mute (the audio thread stops: no more blocks)
//           state:NAME (the plug-in's state, as a host saves it, in DIR/NAME.state)
//           record:NAME=MS (the plug-in's output of the next MS ms of audio in DIR/NAME.wav)
//           until:NAME (holds the script until DIR/NAME exists: the test's own actions are done)

#include "tools/hostkit/HostKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace
{

class GuiHost : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "corvane_guihost"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        const juce::StringArray args = getCommandLineParameterArray();
        juce::File plugin(CORVANE_DEFAULT_PLUGIN);
        juce::File appdata;
        for (int i = 0; i < args.size(); ++i)
        {
            const juce::String& a = args[i];
            if (a == "--plugin" && i + 1 < args.size())
                plugin = juce::File(args[++i]);
            else if (a == "--appdata" && i + 1 < args.size())
                appdata = juce::File(args[++i]);
            else if (a == "--out" && i + 1 < args.size())
                out = juce::File(args[++i]);
            else if (a == "--audio")
                withAudio = true;
            else
                steps.add(a);
        }
        if (out == juce::File())
            return fail("--out DIR is required");
        out.createDirectory();
        root = std::make_unique<hostkit::AppDataRoot>(appdata);

        juce::String error;
        instance = hostkit::loadPlugin(plugin, rate, blockSize, error);
        if (instance == nullptr)
            return fail(error);
        instance->enableAllBuses();
        instance->prepareToPlay(rate, blockSize);
        if (withAudio)
            audio = std::thread([this] { runAudio(); });

        if (openEditor())
            startTimer(1);
    }

    void shutdown() override
    {
        stopTimer();
        editor.reset();
        stopAudio();
        if (instance != nullptr)
            instance->releaseResources();
        instance.reset();
        root.reset();
    }

    void systemRequestedQuit() override { quit(); }

private:
    static constexpr double rate = 44100.0;
    static constexpr int blockSize = 256;

    void fail(const juce::String& why)
    {
        std::fprintf(stderr, "corvane_guihost: %s\n", why.toRawUTF8());
        setApplicationReturnValue(1);
        quit();
    }

    bool openEditor()
    {
        editor.reset(instance->createEditorIfNeeded());
        if (editor == nullptr)
        {
            fail("the plug-in made no editor");
            return false;
        }
        editor->setTopLeftPosition(0, 0);
        editor->addToDesktop(0); // no title bar, no border: the editor starts at (0, 0)
        editor->setVisible(true);
        return true;
    }

    // The demo voice, looped, block after block until the audio stops.
    void runAudio()
    {
        const auto voice = hostkit::makeDemoVoice(rate, 2.0, 2);
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        int at = 0;
        while (!stopping.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample(c, i,
                                     silent.load()
                                         ? 0.0f
                                         : voice.getSample(c, (at + i) % voice.getNumSamples()));
            at = (at + blockSize) % voice.getNumSamples();
            instance->processBlock(buffer, midi);
            // A recording: the buffer was made before the flag went up.
            if (recording.load(std::memory_order_acquire))
            {
                const int n = std::min(blockSize, taken.getNumSamples() - recorded);
                for (int c = 0; c < 2; ++c)
                    taken.copyFrom(c, recorded, buffer, c, 0, n);
                recorded += n;
                if (recorded == taken.getNumSamples())
                    recording.store(false, std::memory_order_release);
            }
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void stopAudio()
    {
        stopping = true;
        if (audio.joinable())
            audio.join();
    }

    void report()
    {
        juce::String text;
        if (editor != nullptr)
            text << "editor " << editor->getWidth() << " " << editor->getHeight() << "\n";
        text << "blocks " << int(blocks.load()) << "\n";
        // The plug-in's own parameters as the host reads them (not the wrapper's MIDI ones).
        if (instance != nullptr)
        {
            const auto& params = instance->getParameters();
            for (int i = 0; i < params.size(); ++i)
                if (!params[i]->getName(128).startsWith("MIDI CC"))
                    text << "param " << i << " " << params[i]->getValue() << "\n";
        }
        for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
            text << "display " << d.userArea.getX() << " " << d.userArea.getY() << " "
                 << d.userArea.getWidth() << " " << d.userArea.getHeight() << "\n";
        out.getChildFile("report.txt").appendText(text);
    }

    bool shot(const juce::String& name)
    {
        if (auto* peer = editor != nullptr ? editor->getPeer() : nullptr)
            peer->performAnyPendingRepaintsNow();
        juce::ChildProcess import;
        const juce::String file = out.getChildFile(name + ".png").getFullPathName();
        if (!import.start(juce::StringArray{"import", "-window", "root", file}))
            return false;
        import.waitForProcessToFinish(30000);
        return import.getExitCode() == 0 && juce::File(file).existsAsFile();
    }

    // One step per call; a wait holds the script until its time has come.
    void timerCallback() override
    {
        if (juce::Time::getMillisecondCounter() < resumeAt)
            return;
        if (next >= steps.size())
        {
            stopTimer();
            quit();
            return;
        }
        const juce::String step = steps[next++];
        const juce::String arg = step.fromFirstOccurrenceOf(":", false, false);
        if (step.startsWith("wait:"))
            resumeAt = juce::Time::getMillisecondCounter() + juce::uint32(arg.getIntValue());
        else if (step.startsWith("until:"))
        {
            if (!out.getChildFile(arg).exists())
                --next; // asked again on the next tick
        }
        else if (step.startsWith("record:"))
        {
            if (!recordStarted)
            {
                const int ms = arg.fromFirstOccurrenceOf("=", false, false).getIntValue();
                taken.setSize(2, int(rate * ms / 1000.0));
                recorded = 0;
                recordStarted = true;
                recording.store(true, std::memory_order_release);
            }
            if (recording.load(std::memory_order_acquire))
                --next; // asked again on the next tick
            else
            {
                recordStarted = false;
                const juce::String name = arg.upToFirstOccurrenceOf("=", false, false);
                juce::String error;
                if (!hostkit::writeWav(out.getChildFile(name + ".wav"), taken, rate, error))
                    fail("recording not written: " + name + ": " + error);
            }
        }
        else if (step.startsWith("state:"))
        {
            juce::MemoryBlock state;
            instance->getStateInformation(state);
            if (!out.getChildFile(arg + ".state").replaceWithData(state.getData(), state.getSize()))
                fail("state not written: " + arg);
        }
        else if (step.startsWith("shot:"))
        {
            if (!shot(arg))
                fail("screenshot failed: " + arg);
        }
        else if (step.startsWith("height:") && editor != nullptr)
        {
            const int h = arg.getIntValue();
            const double aspect = double(editor->getWidth()) / double(editor->getHeight());
            editor->setSize(juce::roundToInt(h * aspect), h);
        }
        else if (step == "report")
            report();
        else if (step == "close")
            editor.reset();
        else if (step == "mute")
            stopAudio();
        else if (step == "silence")
            silent = true; // the blocks go on, with nothing in them
        else if (step.startsWith("param:"))
        {
            // param:NAME=VALUE sets a host parameter (normalised) as a host's automation does.
            const juce::String name = arg.upToFirstOccurrenceOf("=", false, false);
            const float value = arg.fromFirstOccurrenceOf("=", false, false).getFloatValue();
            bool found = false;
            for (auto* p : instance->getParameters())
                if (p->getName(128) == name)
                {
                    p->setValueNotifyingHost(value);
                    found = true;
                }
            if (!found)
                fail("no parameter " + name);
        }
        else if (step == "open")
        {
            if (editor == nullptr && !openEditor())
                stopTimer();
        }
        else
            fail("unknown step " + step);
    }

    juce::File out;
    bool withAudio = false;
    juce::StringArray steps;
    int next = 0;
    juce::uint32 resumeAt = 0;
    std::unique_ptr<hostkit::AppDataRoot> root;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::thread audio;
    std::atomic<bool> stopping{false};
    std::atomic<bool> silent{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> recording{false};
    bool recordStarted = false;
    juce::AudioBuffer<float> taken; // the recording, written by the audio thread while flagged
    int recorded = 0;
};

} // namespace

START_JUCE_APPLICATION(GuiHost)
