/*
 * Builds command addresses from generators, resolves the two shape subfolders, and packs shapes
 * and item orders into heap objects that a command can carry.
 */
#include "gui/shapeeditor/ShapeEditorUtilities.h"

#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "plugin/appdata/AppFolders.h"
#include "plugin/engine/NodeViewState.h"

#include <algorithm>

GeneratorAddress addressOf(const ShapeGenerator& generator)
{
    const ShapeGeneratorData& d = generator.data;
    return {d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG};
}

juce::File getSeqShapesFolder(const AppFolders& folders)
{
    return folders.shapesSubfolder("SEQ");
}

juce::File getEnvShapesFolder(const AppFolders& folders)
{
    return folders.shapesSubfolder("ENV");
}

void postReplaceLibraryShape(POST_COMMAND& queue, GeneratorAddress address, int index, int segments,
                             std::unique_ptr<Shape> shape)
{
    constexpr uint8_t guiCommand = 1;
    // The shape moves into the payload, so this function no longer owns it once the command is
    // posted.
    queue.post(guiCommand, CommandId::setShapeResampled, address, 0.0f, 0.0f, 0.0f, index, segments,
               payloadObject(new ShapePayload(std::move(shape))), nullptr);
}

std::unique_ptr<int32_t[]> copyOrder(int itemCount, const ItemOrder& order)
{
    if (itemCount < 2)
        return nullptr;
    auto copy = std::make_unique<int32_t[]>(size_t(itemCount));
    // The copy stops at the 32 entries that the order holds, so a larger itemCount never reads
    // past positions; make_unique has already set the remaining entries to 0.
    std::copy(order.positions, order.positions + std::min(itemCount, ItemOrder::kMaxItems),
              copy.get());
    return copy;
}
