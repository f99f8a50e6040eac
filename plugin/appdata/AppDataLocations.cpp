/*
 * Picks the two base folders from the environment variable or the platform, creating neither.
 */
#include "plugin/appdata/AppDataLocations.h"

AppDataLocations AppDataLocations::underRoot(const juce::File& root)
{
    return {root, root.getChildFile("Desktop")};
}

AppDataLocations AppDataLocations::current()
{
    const auto root = juce::SystemStats::getEnvironmentVariable(rootVariable, {}).trim();
    // A blank value counts as unset; a relative one resolves against the working directory.
    if (root.isNotEmpty())
        return underRoot(juce::File::getCurrentWorkingDirectory().getChildFile(root));

    return {juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory),
            juce::File::getSpecialLocation(juce::File::userDesktopDirectory)};
}
