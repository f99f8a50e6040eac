/*
 * Builds each folder path from the stored locations and creates the folders on the way, parents
 * first, so merely asking for a path can touch the disk. Code that must create nothing goes
 * through productPath, which only joins names. The answer of ensureFolder drives both the
 * first-run result and the seeding of a new Preferences folder.
 */
#include "plugin/appdata/AppFolders.h"

namespace
{
// Returns true when the folder was there already.
bool ensureFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    folder.createDirectory();
    // Also the answer when the creation failed, so false alone does not prove that the folder now
    // exists.
    return false;
}

juce::File productPath(const AppDataLocations& where)
{
    return where.applicationData.getChildFile(AppFolders::brandName)
        .getChildFile(AppFolders::productName);
}
} // namespace

AppFolders::AppFolders(AppDataLocations where) : locations(std::move(where)) {}

juce::File AppFolders::brandFolder() const
{
    auto folder = locations.applicationData.getChildFile(brandName);
    ensureFolder(folder);
    return folder;
}

juce::File AppFolders::productFolder() const
{
    auto folder = brandFolder().getChildFile(productName);
    ensureFolder(folder);
    return folder;
}

juce::File AppFolders::presetsFolder(bool* existed) const
{
    auto folder = productFolder().getChildFile("Presets");
    const bool was = ensureFolder(folder);
    if (existed != nullptr)
        *existed = was;
    return folder;
}

juce::File AppFolders::updatesFolder(bool* existed) const
{
    auto folder = productFolder().getChildFile("Updates");
    const bool was = ensureFolder(folder);
    if (existed != nullptr)
        *existed = was;
    return folder;
}

juce::File AppFolders::preferencesPath() const
{
    return productPath(locations).getChildFile("Preferences");
}

juce::File AppFolders::preferencesFolder() const
{
    auto folder = productFolder().getChildFile("Preferences");
    // The second check tells a folder just made from one that could not be made. A folder found in
    // place is not seeded, so a deleted marker file stays deleted.
    if (!ensureFolder(folder) && folder.isDirectory())
        folder.getChildFile(helpActiveFileName).create();
    return folder;
}

juce::File AppFolders::shapesFolder() const
{
    auto folder = brandFolder().getChildFile("Shapes");
    ensureFolder(folder);
    return folder;
}

juce::File AppFolders::shapesSubfolder(const juce::String& name) const
{
    auto folder = shapesFolder().getChildFile(name);
    ensureFolder(folder);
    return folder;
}

bool AppFolders::ensureFolders() const
{
    shapesFolder();
    lfoShapesFolder();
    productFolder();
    bool existed = true;
    presetsFolder(&existed);
    // Presets alone decides: with Shapes in place but Presets missing, the result is still true.
    return !existed;
}

void AppFolders::deleteHelpActiveFile() const
{
    // preferencesFolder() would not do here: it could create the folder along with the very file
    // to delete.
    const auto file =
        productPath(locations).getChildFile("Preferences").getChildFile(helpActiveFileName);
    if (file.existsAsFile())
        file.deleteFile();
}

juce::String AppFolders::withSeparator(const juce::File& folder)
{
    return juce::File::addTrailingSeparator(folder.getFullPathName());
}
