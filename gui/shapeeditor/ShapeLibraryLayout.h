#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the library browser puts its parts, as plain arithmetic on its size: the grids of the
// built-in and morph thumbnails (twelve columns, the morph grid in pages), the library column at
// the right edge, the close button and the page arrows.
namespace librarylayout
{
constexpr int kColumns = 12;
constexpr float kBuiltInTop = 0.015f;
constexpr int kLibrarySlots = 10;

struct GridPlace
{
    juce::Rectangle<int> bounds;
    bool shown = false;
};

struct Grid
{
    int itemsPerPage = 0; // with paging only
    int lastPage = 0;
    int page = 0;
    std::vector<GridPlace> places;
};

// Lays out `count` thumbnails from `top` (a fraction of the height). With paging the page is
// kept when it still exists and set back to 0 otherwise.
Grid layoutGrid(int count, float top, bool paging, int page, int w, int h, float gridFraction);

// The top of the section that follows a grid of `count` thumbnails starting at `top`.
float sectionBottom(int count, float top, int w, int h);

struct Browser
{
    float filesTop = 0.0f;
    float gridFraction = 0.85f;
    juce::Rectangle<int> closeButton;
    juce::Rectangle<int> libraryColumn;
    juce::Rectangle<int> previousArrow, nextArrow;
    bool previousShown = false, nextShown = false;
    Grid builtIns, morphs;
};

// The whole browser for a w x h panel; `page` is the morph page shown so far.
Browser layout(int builtInCount, int morphCount, int page, int w, int h);

// The closing fade: six paints (the countdown from 5 to -1) in black, then the parent is told.
class CloseCountdown
{
public:
    void start() { count = 5; }
    bool closing() const { return count >= 0; }
    // One closing paint; true when it was the last one and the parent must be told.
    bool paintStep()
    {
        if (count < 0)
            return false;
        --count;
        return count == -1;
    }

private:
    int count = -1;
};
} // namespace librarylayout
