#pragma once

#include "plugin/appdata/AppDataLocations.h"

// The fixed folder tree under the application-data folder: the brand folder with the shared
// "Shapes" folder, and the product folder with "Presets", "Preferences" and "Updates". Every
// getter creates its folder (with missing parents) when it is not there as a folder; a file in
// the way makes the creation fail silently.
class AppFolders
{
public:
    explicit AppFolders(AppDataLocations where = AppDataLocations::current());

    juce::File brandFolder() const;
    juce::File productFolder() const;
    // `existed` is set to false when this call had to create the folder.
    juce::File presetsFolder(bool* existed = nullptr) const;
    juce::File updatesFolder(bool* existed = nullptr) const;
    // A new Preferences folder gets an empty "helpactive.txt".
    juce::File preferencesFolder() const;
    // The same folder's path, without making it.
    juce::File preferencesPath() const;
    juce::File shapesFolder() const;
    juce::File shapesSubfolder(const juce::String& name) const; // "LFO", "SEQ", "ENV"
    juce::File lfoShapesFolder() const { return shapesSubfolder("LFO"); }

    // The start-up set: Shapes, Shapes/LFO, the product folder and Presets. Returns true when
    // Presets had to be created, i.e. on the first run, when the factory presets are installed.
    bool ensureFolders() const;

    // Deletes "helpactive.txt" when it is there; creates nothing.
    void deleteHelpActiveFile() const;

    juce::File desktopFolder() const { return locations.desktop; }
    const AppDataLocations& where() const { return locations; }

    // A folder's full path with a trailing separator, for callers that append file names.
    static juce::String withSeparator(const juce::File& folder);

    static constexpr const char* brandName = "QELM";
    static constexpr const char* productName = "QELM Corvane";
    static constexpr const char* helpActiveFileName = "helpactive.txt";

private:
    AppDataLocations locations;
};
