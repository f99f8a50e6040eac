#pragma once

#include <juce_core/juce_core.h>

// Where the per-user files live. Normally the platform's application-data and desktop folders;
// when the environment variable CORVANE_APPDATA_ROOT names a folder, that folder stands for the
// application-data folder and its "Desktop" subfolder for the desktop. The variable is read by
// the plug-in inside whatever host loads it, so tests and test hosts never reach the user's own
// folders.
struct AppDataLocations
{
    juce::File applicationData;
    juce::File desktop;

    static constexpr const char* rootVariable = "CORVANE_APPDATA_ROOT";

    static AppDataLocations current();
    static AppDataLocations underRoot(const juce::File& root);
};
