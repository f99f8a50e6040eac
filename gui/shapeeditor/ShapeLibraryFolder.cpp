/*
 * Turns a folder of shape files into a list sorted by segment count, then groups that list by file
 * name into morph sets. A set refers to its files by position, so the list must keep its order and
 * length while the sets are in use. The morphfiles functions work on the disk instead: they
 * rebuild the names of a set from its "_0" file, and deletion goes through the same lookup as
 * listing.
 */
#include "gui/shapeeditor/ShapeLibraryFolder.h"

#include "engine/shapes/ShapeFiles.h"

#include <algorithm>

namespace
{
constexpr const char* kExtension = ".xml";
constexpr const char* kZeroSuffix = "_0";

// NTFS lists a folder in case-blind name order; ties between names that differ only in case
// fall back to the exact order, so the result never depends on the file system.
bool nameOrder(const juce::File& a, const juce::File& b)
{
    const int blind = a.getFileName().compareIgnoreCase(b.getFileName());
    return blind != 0 ? blind < 0 : a.getFileName().compare(b.getFileName()) < 0;
}
} // namespace

std::vector<ShapeFileEntry> loadShapeFolder(const juce::File& folder)
{
    std::vector<ShapeFileEntry> entries;
    if (!folder.isDirectory())
        return entries;
    juce::Array<juce::File> found =
        folder.findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*");
    std::vector<juce::File> files;
    // The extension test ignores case, so "A.XML" is taken as well as "A.xml".
    for (const juce::File& f : found)
        if (f.hasFileExtension(kExtension))
            files.push_back(f);
    std::sort(files.begin(), files.end(), nameOrder);

    for (const juce::File& f : files)
    {
        std::unique_ptr<Shape> shape = importShapeFile(f);
        if (shape == nullptr)
            continue;
        entries.push_back({f, f.getFileNameWithoutExtension(), std::move(shape)});
    }
    // Unreadable files were skipped above, so the comparison can use shape without a null test.
    // Files A, B and C with 4, 2 and 4 segments come out as B, A, C.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ShapeFileEntry& a, const ShapeFileEntry& b)
                     { return a.shape->getNumSegments() < b.shape->getNumSegments(); });
    return entries;
}

std::vector<MorphSetFiles> groupMorphSets(const std::vector<ShapeFileEntry>& files)
{
    std::vector<MorphSetFiles> sets;
    std::vector<bool> used(files.size(), false);
    for (size_t i = 0; i < files.size(); ++i)
    {
        if (used[i] || !files[i].name.endsWith(kZeroSuffix))
            continue;
        MorphSetFiles set;
        set.members.push_back(int(i));
        used[i] = true;
        // Only the digit goes and the underscore stays: "Lead_0" gives "Lead_", so digit 3 looks
        // for "Lead_3".
        const juce::String base = files[i].name.dropLastCharacters(1);
        for (int digit = 1; digit < morphfiles::kMaxShapes; ++digit)
        {
            const juce::String wanted = base + juce::String(digit);
            // The search covers the whole list, because the sort by segment count can put "Lead_1"
            // ahead of "Lead_0".
            for (size_t j = 0; j < files.size(); ++j)
                if (!used[j] && files[j].name == wanted)
                {
                    set.members.push_back(int(j));
                    used[j] = true;
                }
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

namespace morphfiles
{
juce::String baseNameOf(const juce::File& zeroFile)
{
    if (!zeroFile.hasFileExtension(kExtension))
        return {};
    const juce::String name = zeroFile.getFileNameWithoutExtension();
    if (!name.endsWith(kZeroSuffix))
        return {};
    // The underscore is kept, so even "_0.xml" yields "_", and an empty result can only mean that
    // the name did not match.
    return name.dropLastCharacters(1);
}

std::vector<juce::File> setFiles(const juce::File& zeroFile)
{
    std::vector<juce::File> result;
    const juce::String base = baseNameOf(zeroFile);
    if (base.isEmpty() || !zeroFile.existsAsFile())
        return result;
    const juce::File folder = zeroFile.getParentDirectory();
    for (int digit = 0; digit < kMaxShapes; ++digit)
    {
        const juce::File member = folder.getChildFile(base + juce::String(digit) + kExtension);
        // A missing digit does not end the search. Links are passed over for digit 0 too, so the
        // result may lack zeroFile itself.
        if (member.existsAsFile() && !member.isSymbolicLink())
            result.push_back(member);
    }
    return result;
}

int deleteSet(const juce::File& zeroFile)
{
    int deleted = 0;
    // A file that cannot be deleted is not counted and does not stop the loop, so the result can
    // be smaller than the set.
    for (const juce::File& f : setFiles(zeroFile))
        deleted += f.deleteFile() ? 1 : 0;
    return deleted;
}
} // namespace morphfiles
