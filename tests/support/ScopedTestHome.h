// A test's own application-data root and home folder: while it lives, the application-data
// redirect, HOME and XDG_DATA_HOME point into a fresh temporary folder (so a processor made
// meanwhile, and the trash, use it); the previous values come back and the folder goes at the end.
#pragma once

#include "plugin/appdata/AppDataLocations.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace testsupport
{
class ScopedTestHome
{
public:
    ScopedTestHome()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile(uniqueStem(), {}, false))
    {
        folder.getChildFile("appdata").createDirectory();
        folder.getChildFile("home").createDirectory();
        set(AppDataLocations::rootVariable, folder.getChildFile("appdata").getFullPathName());
        set("HOME", folder.getChildFile("home").getFullPathName());
        set("XDG_DATA_HOME", {});
    }
    ~ScopedTestHome()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        folder.deleteRecursively();
    }
    ScopedTestHome(const ScopedTestHome&) = delete;
    ScopedTestHome& operator=(const ScopedTestHome&) = delete;

    // Tests run as processes side by side: a stem of their own keeps two of them that look
    // for a free name at the same moment from taking the same folder.
    static juce::String uniqueStem()
    {
        std::random_device entropy;
        const auto high = juce::uint64(entropy()) << 32;
        return "corvane-home-" + juce::String::toHexString(juce::int64(high | entropy()));
    }

    juce::File appData() const { return folder.getChildFile("appdata"); }
    juce::File home() const { return folder.getChildFile("home"); }
    // Where the freedesktop layout puts user data when XDG_DATA_HOME is unset.
    juce::File dataHome() const { return home().getChildFile(".local/share"); }

private:
    void set(const char* name, const juce::String& value)
    {
        const char* old = std::getenv(name);
        saved.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
        if (value.isEmpty())
            unsetenv(name);
        else
            setenv(name, value.toRawUTF8(), 1);
    }

    juce::File folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
} // namespace testsupport
