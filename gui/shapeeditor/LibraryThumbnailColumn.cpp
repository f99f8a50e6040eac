/*
 * Keeps up to ten library thumbnails in step with a generator. rebuild puts up an empty column and
 * leaves it pending, fill makes what is missing, and replies flash, replace or drop thumbnails
 * afterwards. Slots own the thumbnails while the column refers to the same objects, so both change
 * together.
 */
#include "gui/shapeeditor/LibraryThumbnailColumn.h"

#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/VEXO_SHAPE_PREVIEW_CONTAINER.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/engine/NodeViewState.h"

#include <algorithm>

LibraryThumbnailColumn::LibraryThumbnailColumn() : column(std::make_unique<VEXO_ARRAY>()) {}

LibraryThumbnailColumn::~LibraryThumbnailColumn()
{
    column.reset();
    for (auto& slot : slots)
        slot.reset();
}

void LibraryThumbnailColumn::rebuild(juce::Component& owner)
{
    column.reset();
    for (auto& slot : slots)
        slot.reset();
    column = std::make_unique<VEXO_ARRAY>();
    owner.addAndMakeVisible(*column);
    pending = true;
}

// The index must be within 0 to 9 and its slot empty: replacing a thumbnail would destroy one the
// column still points to. Moving the owning pointer into the slot leaves the object, and so the
// column's pointer, where it was.
void LibraryThumbnailColumn::add(int index, ShapeGenerator* generator, GeneratorAddress a,
                                 CurveTable* table)
{
    auto t = std::make_unique<VEXO_SHAPE_PREVIEW_CONTAINER>(generator, a.rk, a.lv, a.fx, a.sg,
                                                            index, table);
    column->addItem(t.get(), kItemWeight, index);
    t->setRateShown(rateShown);
    slots[size_t(index)] = std::move(t);
}

bool LibraryThumbnailColumn::fill(ShapeGenerator* generator, GeneratorAddress address,
                                  CurveTable* table)
{
    pending = false;
    if (generator == nullptr || column == nullptr)
        return false;
    const int n = std::min(generator->getLibrarySize(), kSlots);
    for (int i = 0; i < n; ++i)
    {
        // A thumbnail a reply made in the meantime stays: the column already points to it.
        if (slots[size_t(i)] != nullptr)
            continue;
        add(i, generator, address, table);
        // An empty library entry still gets its thumbnail, just no shape.
        if (const Shape* s = generator->library[size_t(i)].get())
            slots[size_t(i)]->setShape(*s);
    }
    return true;
}

void LibraryThumbnailColumn::clear()
{
    if (column != nullptr)
        column->clear();
    for (auto& slot : slots)
        slot.reset();
}

void LibraryThumbnailColumn::handleReplies(std::vector<PostedCommand*>& replies,
                                           ShapeGenerator* generator, CurveTable* table)
{
    for (PostedCommand* r : replies)
    {
        if (r == nullptr || r->live == 0)
            continue;
        const int k = r->ints[0];
        // A shape reply may carry an index outside the ten slots; it is then consumed without
        // touching a thumbnail.
        const bool slot = k >= 0 && k < kSlots;
        switch (r->id)
        {
        case ReplyId::libraryShapeChanged:
            if (slot && slots[size_t(k)] != nullptr)
                slots[size_t(k)]->flash();
            break;
        case ReplyId::libraryFollows:
            clear();
            break;
        case ReplyId::libraryShape:
        {
            auto* payload = static_cast<ShapePayload*>(recordPayloadOf(r->object));
            if (slot && column != nullptr)
            {
                if (slots[size_t(k)] == nullptr)
                    add(k, generator, r->address, table);
                column->resized();
                if (k < int(column->items().size()) && payload != nullptr &&
                    payload->shape != nullptr)
                    slots[size_t(k)]->setShape(*payload->shape);
            }
            // Released even when no slot took it, and only after setShape has read it through the
            // reference.
            if (payload != nullptr)
                payload->shape.reset();
            break;
        }
        default:
            // Continues the loop over the replies, so an unknown reply skips the line that marks
            // it as taken.
            continue;
        }
        r->live = 0;
    }
}

std::vector<bool> LibraryThumbnailColumn::takeDeleteRequests(int items)
{
    std::vector<bool> requests;
    for (int i = 0; i < items && i < kSlots; ++i)
        requests.push_back(slots[size_t(i)] != nullptr && slots[size_t(i)]->deleteRequested);
    // Clears every slot, including those past items: with items 3, a request on slot 5 is dropped
    // unreported.
    for (auto& t : slots)
        if (t != nullptr)
            t->deleteRequested = false;
    return requests;
}
