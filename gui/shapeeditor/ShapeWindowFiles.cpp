/*
 * Moves shapes between the editor, the clipboard file and the morph set files. Copying goes from
 * editRange through copyPart to writeClipboard, while pasteInto takes the opposite way into the
 * edited shape. Both split the curve at the range's borders first, so that the range begins and
 * ends on breakpoints. Saving a set first settles on a base name and then writes one numbered file
 * per library shape.
 */
#include "gui/shapeeditor/ShapeWindowFiles.h"

#include "engine/shapes/ShapeFiles.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/ShapeEditorUtilities.h"
#include "gui/shapeeditor/ShapeLibraryFolder.h"
#include "gui/shapeeditor/ShapeOperations.h"
#include "plugin/appdata/AppFolders.h"

#include <algorithm>

namespace shapewindow
{
namespace
{
constexpr int kModeSeq = 2;
constexpr int kModeEnv = 3;
constexpr const char* kExtension = ".xml";
// Keeps the search for a free base name finite.
constexpr int kMaxSameSecondSaves = 1000;

bool baseInUse(const juce::File& folder, const juce::String& base)
{
    // Every digit is tried, not just 0, because a set whose first file has been deleted still
    // occupies its base.
    for (int digit = 0; digit < morphfiles::kMaxShapes; ++digit)
        if (folder.getChildFile(base + juce::String(digit) + kExtension).exists())
            return true;
    return false;
}

void splitInside(EditableShape& shape, Range range, CurveTable& table)
{
    if (range.start > 0.0f)
        shapeedit::splitAt(shape, range.start, table);
    if (range.end < 1.0f)
        shapeedit::splitAt(shape, range.end, table);
}
} // namespace

juce::File shapeFolderForMode(const AppFolders& folders, int mode)
{
    if (mode == kModeSeq)
        return getSeqShapesFolder(folders);
    if (mode == kModeEnv)
        return getEnvShapesFolder(folders);
    return folders.lfoShapesFolder();
}

std::optional<Range> editRange(bool blockSelect, float selectionStart, float selectionEnd)
{
    // Both ends at 0 stand for no selection and give the whole shape, so this test must precede
    // the zero-width one. A selection from 0.5 to 0.5 gives no range.
    if (!blockSelect || (selectionStart == 0.0f && selectionEnd == 0.0f))
        return Range{};
    if (selectionStart == selectionEnd)
        return std::nullopt;
    return Range{std::min(selectionStart, selectionEnd), std::max(selectionStart, selectionEnd)};
}

std::unique_ptr<EditableShape> copyPart(const EditableShape& shape, Range range, CurveTable& table)
{
    bool inRange = false;
    EditableShape whole;
    // The splits are made in a copy, so the edited shape gains no breakpoints from being copied.
    whole.initFromRange(shape, 0.0f, 1.0f, inRange);
    splitInside(whole, range, table);
    auto part = std::make_unique<EditableShape>();
    part->initFromRange(whole, range.start, range.end, inRange);
    return part;
}

bool writeClipboard(const ShapeGenerator& bound, const EditableShape& part,
                    const juce::File& shapesFolder)
{
    // A scratch generator takes the settings and the part, so the bound generator is left
    // untouched. The part is exported as its shape 0.
    ShapeGenerator scratch;
    scratch.reset();
    scratch.initFromEditable(bound, part);
    scratch.rebuildMorphTables();
    return scratch.exportShape(shapeClipboardFile(shapesFolder), 0);
}

void pasteInto(EditableShape& current, const Shape& pasted, Range range, CurveTable& table)
{
    // Without breakpoints at the borders, the insertion would cut into segments that reach beyond
    // the range.
    splitInside(current, range, table);
    EditableShape source;
    pasted.toEditable(source);
    current.insertShape(source, range.start, range.end, true);
    current.repair(true);
}

juce::String morphBaseName(const juce::File& folder, juce::Time when)
{
    // Windows does not allow ':' in file names.
    const juce::String stamp =
        "Curve " + when.toString(true, true, true, true).replaceCharacter(':', '_');
    juce::String base = stamp + "_";
    for (int n = 2; baseInUse(folder, base) && n < kMaxSameSecondSaves; ++n)
        base = stamp + " (" + juce::String(n) + ")_";
    return base;
}

juce::String saveMorphSet(const ShapeGenerator& generator, const juce::File& folder,
                          juce::Time when)
{
    const int size = generator.getLibrarySize();
    if (size == 0)
        return {};
    // Chosen once for the whole set: as soon as the first file exists, the base counts as in use
    // and a new search would give another name.
    const juce::String base = morphBaseName(folder, when);
    for (int i = 0; i < size; ++i)
        generator.exportShape(folder.getChildFile(base + juce::String(i) + kExtension), i);
    return base;
}

std::vector<std::unique_ptr<Shape>> shapesThroughFileForm(const ShapeGenerator& generator)
{
    std::vector<std::unique_ptr<Shape>> shapes;
    const juce::TemporaryFile scratch(kExtension);
    for (int i = 0; i < generator.getLibrarySize(); ++i)
    {
        const juce::File file = scratch.getFile();
        // A failed export adds a null entry, so entry i still belongs to library shape i. One
        // temporary file serves all shapes, as each is read back before the next is written.
        shapes.push_back(generator.exportShape(file, i) ? importShapeFile(file) : nullptr);
    }
    return shapes;
}
} // namespace shapewindow
