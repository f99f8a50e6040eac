/*
 * Checks the editor's helpers for library folders, item orders and posted shape replacements. The
 * folder test works under a temporary root, and the posting test inspects the queued record
 * directly, without running the command.
 */
#include "gui/shapeeditor/ShapeEditorUtilities.h"

#include "engine/shapes/Shape.h"
#include "plugin/appdata/AppFolders.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/engine/NodeViewState.h"

#include <gtest/gtest.h>

namespace
{
struct TempRoot
{
    // Only picks an unused name; the constructor creates the folder, and the destructor removes it
    // with everything the tests put there.
    juce::File root = juce::File::createTempFile("shape-utilities");
    TempRoot() { root.createDirectory(); }
    ~TempRoot() { root.deleteRecursively(); }
};

TEST(ShapeEditorUtilities, SequenceAndEnvelopeFoldersLieInTheShapesFolder)
{
    TempRoot temp;
    const AppFolders folders(AppDataLocations::underRoot(temp.root));
    const juce::File seq = getSeqShapesFolder(folders);
    EXPECT_TRUE(seq.isDirectory());
    EXPECT_EQ(seq.getFileName(), "SEQ");
    EXPECT_EQ(seq.getParentDirectory(), folders.shapesFolder());
    EXPECT_EQ(getSeqShapesFolder(folders), seq) << "a second call finds the same folder";
    const juce::File env = getEnvShapesFolder(folders);
    EXPECT_TRUE(env.isDirectory());
    EXPECT_EQ(env.getFileName(), "ENV");
}

TEST(ShapeEditorUtilities, CopyOrderNeedsTwoItems)
{
    ItemOrder order;
    // Fills the order backwards from 31, so a copy of three items must read 31, 30, 29 and cannot
    // be mistaken for the plain order.
    for (int i = 0; i < ItemOrder::kMaxItems; ++i)
        order.positions[i] = ItemOrder::kMaxItems - 1 - i;
    EXPECT_EQ(copyOrder(1, order), nullptr);
    EXPECT_EQ(copyOrder(0, order), nullptr);
    const auto three = copyOrder(3, order);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three[0], 31);
    EXPECT_EQ(three[2], 29);
}

TEST(ShapeEditorUtilities, ReplaceLibraryShapePostsTheShapeWithIndexAndCount)
{
    POST_COMMAND queue;
    auto shape = std::make_unique<Shape>(Shape::makeDefault());
    // Kept because the pointer is moved away below; comparing addresses later shows that the very
    // same shape was queued, not a copy.
    const Shape* posted = shape.get();
    postReplaceLibraryShape(queue, {1, 2, 3, 4}, 5, 16, std::move(shape));
    ASSERT_EQ(queue.queuedCount(), 1u);
    const PostedCommand& r = *queue.queuedCommands()[0];
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.id, CommandId::setShapeResampled);
    EXPECT_EQ(r.address.lv, 2);
    EXPECT_EQ(r.ints[0], 5);
    EXPECT_EQ(r.ints[1], 16);
    auto* payload = dynamic_cast<ShapePayload*>(recordPayloadOf(r.object));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->shape.get(), posted);
    // The queue's destruction frees the record with its shape (AddressSanitizer's leak check).
}
} // namespace
