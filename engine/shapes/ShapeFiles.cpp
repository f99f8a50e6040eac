/*
 * Writes one library shape to a file and reads one back, the clipboard being such a file under a
 * fixed name. The export and copy methods all end in exportShape, which builds the complete blob
 * in memory before the target is touched. Reading and pasting both end in importShapeFile, which
 * checks size, blob and root tag in turn and gives null at the first failure.
 */
#include "engine/shapes/ShapeFiles.h"

#include "engine/io/BoundedReader.h"
#include "engine/io/FileReplace.h"
#include "engine/io/XmlBlob.h"
#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/ShapeGenerator.h"

namespace
{
constexpr const char* kRootTag = "OneShape";
constexpr const char* kShapeTag = "Shape";
constexpr size_t kBlobHeaderBytes = 8;
} // namespace

juce::File shapeClipboardFile(const juce::File& shapesFolder)
{
    return shapesFolder.getChildFile("Clipboard.xml");
}

bool ShapeGenerator::exportShape(const juce::File& file, int index) const
{
    if (index < 0 || index >= getLibrarySize() || file == juce::File())
        return false;
    juce::XmlElement root(kRootTag);
    const Shape* shape = library[static_cast<size_t>(index)].get();
    // An entry can be null although its index is in range. It is written like a shape without
    // segments, as a bare root, which has no first child to hand to readShapeXml on import.
    if (shape != nullptr && shape->getNumSegments() > 0)
        writeShapeXml(root, index, kShapeTag);
    const juce::MemoryBlock blob = makeXmlBlob(root);
    // An empty folder where the file goes gives way; one with content stays, and so does any
    // file there until the new one is complete.
    return replaceFileContents(file, blob.getData(), blob.getSize(),
                               FolderAtTarget::replaceIfEmpty);
}

bool ShapeGenerator::exportCurrentShape(const juce::File& file) const
{
    const int size = getLibrarySize();
    if (size == 0)
        return false;
    return exportShape(file, quantizeChoiceIndex(data.SGC_GUI_CURRENT_IN[SGC_MORPH], size));
}

bool ShapeGenerator::copyShapeToClipboard(const juce::File& shapesFolder, int index) const
{
    return exportShape(shapeClipboardFile(shapesFolder), index);
}

bool ShapeGenerator::copyCurrentShapeToClipboard(const juce::File& shapesFolder) const
{
    if (library.empty())
        return false;
    return exportCurrentShape(shapeClipboardFile(shapesFolder));
}

std::unique_ptr<Shape> importShapeFile(const juce::File& file)
{
    if (file == juce::File() || !file.exists())
        return nullptr;
    const BoundedXmlLimits limits;
    juce::MemoryBlock content;
    // The cap covers the header, the longest text allowed and one byte more, so a huge file is
    // bounded before anything is parsed.
    if (BoundedReader::readFile(file, kBlobHeaderBytes + limits.maxTextBytes + 1, content) !=
        BoundedReader::Refusal::none)
        return nullptr;
    const auto xml = BoundedReader::parseXmlBlob(content.getData(), content.getSize(), limits);
    if (xml == nullptr || !xml->hasTagName(kRootTag))
        return nullptr;
    return readShapeXml(xml->getFirstChildElement());
}

std::unique_ptr<Shape> pasteShapeFromClipboard(const juce::File& shapesFolder)
{
    return importShapeFile(shapeClipboardFile(shapesFolder));
}
