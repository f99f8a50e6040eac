// Preference and lock files that are no files to read: a huge one, a link to an endless device
// and a FIFO without a writer. prepareToPlay reads the waveform preference on the host's
// thread; it must return at once with the default. A FIFO would block a plain read for ever, so
// the test runs prepareToPlay on a thread of its own and releases a blocked reader itself.
#include "plugin/VexoAudioProcessor.h"
#include "plugin/appdata/UserLockFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct HostileFile
{
    const char* name;
    std::function<void(const juce::File&)> make;
};

const HostileFile hostileFiles[] = {
    {"1 GiB",
     [](const juce::File& f)
     {
         // Sparse: it costs no disk.
         f.create();
         std::filesystem::resize_file(f.getFullPathName().toStdString(), std::uintmax_t(1) << 30);
     }},
    {"link to /dev/zero",
     [](const juce::File& f) { juce::File("/dev/zero").createSymbolicLink(f, true); }},
    {"FIFO", [](const juce::File& f) { mkfifo(f.getFullPathName().toRawUTF8(), 0600); }},
};

// Runs `work` and waits for it. A reader blocked on a FIFO is released by opening the FIFO for
// writing, so that a failing build fails here instead of hanging the run.
void runReleasingFifo(const std::function<void()>& work, const juce::File& fifo)
{
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return;
    ADD_FAILURE() << "still reading after 10 s";
    const int fd = ::open(fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        std::_Exit(1); // an endless read that nothing here can stop
}

class HostilePreferenceFiles : public ::testing::TestWithParam<HostileFile>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    AppFolders folders; // the test root of this binary
    juce::File waveform =
        folders.preferencesFolder().getChildFile(Preferences::fileName(prefWaveform));
    juce::File lock = userLockFile(folders);

    void SetUp() override
    {
        waveform.deleteFile();
        lock.deleteFile();
    }
    void TearDown() override
    {
        waveform.deleteFile();
        lock.deleteFile();
    }
};

void PrintTo(const HostileFile& f, std::ostream* os)
{
    *os << f.name;
}

TEST_P(HostilePreferenceFiles, ReadAsTheDefaultAtOnce)
{
    VexoAudioProcessor processor;
    lock.deleteFile(); // the start-up preset load reads the flags, and writes them when missing
    GetParam().make(waveform);
    ASSERT_TRUE(waveform.exists() || waveform.isSymbolicLink());
    processor.root->setWaveformEnabled(false);
    runReleasingFifo([&] { processor.prepareToPlay(44100.0, 512); }, waveform);
    EXPECT_TRUE(processor.root->waveformEnabled) << "the waveform preference defaults to ON";

    // Lock flags: the default (all locked) for what is no regular file, which is left alone;
    // the first 256 bytes of a regular one, however large.
    GetParam().make(lock);
    bool flags[numUserLockFlags] = {};
    runReleasingFifo([&] { loadUserLockFlags(folders, flags); }, lock);
    const bool regular = std::filesystem::is_regular_file(lock.getFullPathName().toStdString());
    for (int i = 0; i < numUserLockFlags; ++i)
        ASSERT_EQ(flags[i], !regular) << i;
    if (!regular)
    {
        EXPECT_FALSE(std::filesystem::is_regular_file(
            std::filesystem::symlink_status(lock.getFullPathName().toStdString())));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostilePreferenceFiles, ::testing::ValuesIn(hostileFiles),
                         [](const auto& info)
                         {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
} // namespace
#endif
