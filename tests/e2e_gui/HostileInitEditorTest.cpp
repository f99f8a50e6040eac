// The editor of the built VST3 opened by a host (tools/guihost) when the INIT preset, which every
// new instance loads, is no preset it can apply. JUCE's VST3 wrapper builds the editor on the
// host's thread while it holds the plug-in's message thread, so the editor's first tick, which
// reports the failed load, must not wait for that thread: the editor opens, the message shows
// once it is open, and the host closes it again. On a virtual display (label gui).

#include "plugin/appdata/AppFolders.h"
#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <functional>

namespace
{

constexpr const char* failureTitle = "Failed to Load...";

// Zeros, as many as asked for, read without any memory or disk behind them.
class Zeros : public juce::InputStream
{
public:
    explicit Zeros(juce::int64 n) : total(n) {}
    juce::int64 getTotalLength() override { return total; }
    bool isExhausted() override { return at >= total; }
    int read(void* dest, int bytes) override
    {
        const int n = int(std::min<juce::int64>(bytes, total - at));
        std::memset(dest, 0, size_t(std::max(n, 0)));
        at += std::max(n, 0);
        return std::max(n, 0);
    }
    juce::int64 getPosition() override { return at; }
    bool setPosition(juce::int64 p) override
    {
        at = p;
        return true;
    }

private:
    juce::int64 total, at = 0;
};

void writeZip(const juce::File& file, juce::int64 entryBytes)
{
    juce::ZipFile::Builder zip;
    zip.addEntry(new Zeros(entryBytes), 9, "INIT.xml", juce::Time::getCurrentTime());
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(zip.writeToStream(out, nullptr));
}

struct HostileInit
{
    const char* name;
    // Writes INIT.txt into a presets folder made beforehand, so that no factory preset replaces
    // it; with none given, the processor installs the factory presets itself.
    std::function<void(const juce::File& init)> make;
    const char* update = nullptr; // a content definition of tests/e2e/content to install
};

class HostileInitEditor : public ::testing::TestWithParam<HostileInit>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    hostkit::AppDataRoot appdata{juce::File(), true};
    juce::File out = juce::File::createTempFile("corvane-hostile-init");

    ~HostileInitEditor() override { out.deleteRecursively(); }

    // Whether the X server shows a window of that title.
    static bool windowShown(const juce::String& title)
    {
        juce::ChildProcess tree;
        return tree.start(juce::StringArray{"xwininfo", "-root", "-tree"}) &&
               tree.readAllProcessOutput().contains("\"" + title + "\"");
    }
};

TEST_P(HostileInitEditor, OpensAndShowsTheFailureOnceItIsOpen)
{
    if (GetParam().make)
    {
        const juce::File presets =
            AppFolders(AppDataLocations::underRoot(appdata.folder())).presetsFolder();
        ASSERT_TRUE(presets.createDirectory());
        GetParam().make(presets.getChildFile("INIT.txt"));
    }
    if (GetParam().update != nullptr)
    {
        juce::String error;
        ASSERT_NE(hostkit::installContentUpdate(
                      appdata.folder(),
                      juce::File(CORVANE_E2E_CONTENT_DIR).getChildFile(GetParam().update), error),
                  juce::File())
            << error;
    }
    ASSERT_TRUE(out.createDirectory());

    juce::ChildProcess host;
    ASSERT_TRUE(host.start(juce::StringArray{CORVANE_GUIHOST_PATH, "--out", out.getFullPathName(),
                                             "--appdata", appdata.folder().getFullPathName(),
                                             "wait:300", "until:seen", "close"}));
    bool shown = false;
    for (int i = 0; i < 200 && !shown && host.isRunning(); ++i)
    {
        shown = windowShown(failureTitle);
        if (!shown)
            juce::Thread::sleep(100);
    }
    out.getChildFile("seen").create();
    const bool finished = host.waitForProcessToFinish(60000);
    if (!finished)
        host.kill();
    EXPECT_TRUE(finished) << "the host hangs with its editor half made";
    EXPECT_TRUE(shown) << "no failure message";
    if (finished)
        EXPECT_EQ(host.getExitCode(), 0u) << host.readAllProcessOutput();
}

const HostileInit cases[] = {
    {"garbage",
     [](const juce::File& init)
     { ASSERT_TRUE(init.replaceWithText("this is no preset of anybody's, just words")); }},
    {"zip", [](const juce::File& init) { writeZip(init, 4096); }},
    {"zip_bomb", [](const juce::File& init) { writeZip(init, juce::int64(512) << 20); }},
    {"sparse_2GiB",
     [](const juce::File& init)
     {
         ASSERT_TRUE(init.create());
         std::filesystem::resize_file(init.getFullPathName().toStdString(),
                                      std::uintmax_t(2) << 30);
     }},
    {"content_update", {}, "AnotherInstanceName.xml"},
};

INSTANTIATE_TEST_SUITE_P(Inits, HostileInitEditor, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
