#pragma once

#include "gui/shell/VEXO_ARRAY.h"
#include "plugin/commands/PostedCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class CurveTable;
class ShapeGenerator;
class VEXO_SHAPE_PREVIEW_CONTAINER;

// A column of thumbnails of a generator's library (its first ten shapes), as the library browser
// and the tool panel both show one: the column, the thumbnails it points to, and whether they
// still wait to be made. The thumbnails are made when the owner shows (fill) and kept current by
// the processor's library replies. The column holds only pointers: it always goes first.
// Message thread.
class LibraryThumbnailColumn
{
public:
    static constexpr int kSlots = 10;
    static constexpr float kItemWeight = 1.5f;

    LibraryThumbnailColumn();
    ~LibraryThumbnailColumn();

    // Drops every thumbnail and the column, and puts a new empty column on `owner`; the
    // thumbnails wait for fill().
    void rebuild(juce::Component& owner);
    // Makes the missing thumbnails of the generator's library; false when there is nothing to
    // fill (no generator or no column). Either way nothing waits any more.
    bool fill(ShapeGenerator* generator, GeneratorAddress address, CurveTable* table);
    // Empties the column and drops the thumbnails.
    void clear();
    // Takes the library replies (a changed shape flashes its thumbnail, a new library empties
    // the column, a shape fills or adds its thumbnail); the others stay live for the owner.
    void handleReplies(std::vector<PostedCommand*>& replies, ShapeGenerator* generator,
                       CurveTable* table);
    // Which of the first `items` thumbnails asked to be deleted; every request is taken.
    std::vector<bool> takeDeleteRequests(int items);

    std::array<std::unique_ptr<VEXO_SHAPE_PREVIEW_CONTAINER>, kSlots> slots;
    std::unique_ptr<VEXO_ARRAY> column;
    bool pending = false;
    // Whether new thumbnails show their rate fields (the tool panel's block-select look).
    bool rateShown = false;

private:
    void add(int index, ShapeGenerator* generator, GeneratorAddress address, CurveTable* table);
};
