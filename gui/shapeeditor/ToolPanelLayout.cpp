/*
 * Turns the panel's size, the library size and the generator mode into pixel rectangles and show
 * flags, keeping no state between calls. layout() splits the width into a tool area and a
 * thumbnail column, places the tool grid through gridCell(), then sizes the morph controls from
 * the column width. visibility() holds the rule by mode, which toolButtonShown() applies to single
 * tool types. Position and visibility are separate answers: layout() also gives rectangles for
 * controls that the mode hides.
 */
#include "gui/shapeeditor/ToolPanelLayout.h"

#include <algorithm>
#include <cmath>

namespace toolpanel
{
juce::Rectangle<int> gridCell(float x0, float y0, float w, float h, int row, float from, float to,
                              int margin)
{
    const int m = std::clamp(margin, 0, 100);
    const float top = y0 + h * float(row) / kToolGridRows;
    const float bottom = y0 + h * float(row + 1) / kToolGridRows;
    const float left = x0 + w * from;
    const float right = x0 + w * (from + (to - from));
    const float rh = bottom - top;
    // The inset depends on the row height alone, not on the cell width: a row 40 high with margin
    // 95 gives 40 * 0.005 * 7 = 1.4, so 1.4 goes at each side and 1.68 at top and bottom. Margin
    // 100 still leaves 1% of the row height.
    const float e = rh * 0.005f * float(102 - m);
    return {juce::roundToInt(left + e), juce::roundToInt(top + 1.2f * e),
            juce::roundToInt(std::max(0.0f, right - left - 2.0f * e)),
            juce::roundToInt(std::max(0.0f, rh - 2.4f * e))};
}

Layout layout(int W, int H, int libraryShapes, int mode)
{
    Layout l;
    if (W < 1 || H < 1)
        return l;
    l.valid = true;
    const int T = (H * 7) / 100;
    // At least ten slots are counted, so an empty library cannot divide by zero and the column
    // narrows only beyond ten shapes. With H 700 and T 49, ten shapes give 65.1 * 1.5, cut to 97.
    const int C = mode == kModeFlw
                      ? 2
                      : int(float(H - T) / float(std::max(libraryShapes, kStripSlots)) * 1.5f);
    const int A = W - C;
    l.titleHeight = T;
    l.columnWidth = C;
    l.toolAreaWidth = A;

    const int gridTop = (H * 15) / 100;
    const float x0 = 0.03f * float(A);
    const float gw = float(A) - 1.6f * 0.03f * float(A);
    const float gh = float(H - gridTop);
    l.toolGridValid = gw >= 10.0f && gh >= 40.0f;
    if (l.toolGridValid)
        for (const tools::ToolRow& row : tools::kToolRows)
            if (row.row >= 0)
                l.toolButtons[size_t(row.type)] =
                    gridCell(x0, float(gridTop), gw, gh, row.row, row.from, row.to, kToolMargin);

    l.helpLine = gridCell(0.0f, float(gridTop), float(A), gh, 4, 0.0f, 1.0f, 100);
    l.closeButton = {W - T + 4, 4, T - 9, T - 9};
    l.shapeStrip = {A, T, C, H - T};

    const int f = (C * 20) / 40;
    const int t = int((1.4f * float(f) - float(f)) * 0.5f);
    const int o = int((1.7f * float(f) - float(f)) * 0.5f);
    l.morphHolder = {juce::roundToInt(0.037f * float(W)) - t,
                     T - juce::roundToInt(0.0079f * float(H)) - o, std::max(0, f + 2 * t),
                     std::max(0, f + 2 * o)};

    const int c = (C * 20) / 32;
    const int inset = juce::roundToInt(0.009f * float(H));
    const int left =
        3 * juce::roundToInt(0.02f * float(W)) - juce::roundToInt(0.019f * float(W)) + c;
    const int right = A - (3 * C) / 4;
    l.morphModeButton = {left + (C / 3) / 7, T + inset, right - left, c - 2 * inset};
    // Set outside the grid loop, so this button has its place even when toolGridValid is false.
    l.toolButtons[size_t(tools::morphMode)] = l.morphModeButton;
    l.addShapeButton = {right - C / 3, T, C, (2 * C) / 3};
    return l;
}

Visibility visibility(int mode)
{
    Visibility v;
    if (mode == kModeFlw)
        return v;
    v.strip = true;
    v.notFlwButtons = true;
    v.morphHolder = mode == kModeLfo || mode == kModeSeq;
    return v;
}

bool toolButtonShown(int type, int mode)
{
    const tools::ToolRow* row = tools::toolRow(type);
    if (row == nullptr || row->shown == tools::Shown::never)
        return false;
    return row->shown == tools::Shown::always || visibility(mode).notFlwButtons;
}

juce::String title(const juce::String& generatorName, bool valueShown, float value)
{
    if (valueShown && value != 0.0f)
        return juce::String(value, 2);
    // The cuts apply in turn, and a missing mark leaves the text whole: "a:b_c" becomes "a:b",
    // then "a".
    return generatorName.upToFirstOccurrenceOf("_", false, false)
        .upToFirstOccurrenceOf(":", false, false);
}
} // namespace toolpanel
