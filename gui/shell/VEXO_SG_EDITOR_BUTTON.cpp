/*
 * Draws and operates the thirty tool buttons of the shape editor from one table, kRows, indexed by
 * the tool type. The row fixes the face, caption, icon and extra drawing, while the changing part
 * is state, where 0 means up and any other value is painted as down. Mouse handlers post ids to
 * the parent and leave the rules for the next state to the tools functions. paint works in layers:
 * face, icon, extra picture, caption. Sizes come mostly from the height, so a wider button mainly
 * gains room for its caption.
 */
#include "gui/shell/VEXO_SG_EDITOR_BUTTON.h"

#include "gui/shapeeditor/ToolTable.h"
#include "gui/shell/FontTable.h"
#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/ToolIconSheet.h"

#include <cmath>

using Face = VEXO_SG_EDITOR_BUTTON::Face;
using Extra = VEXO_SG_EDITOR_BUTTON::Extra;
using Caption = VEXO_SG_EDITOR_BUTTON::Caption;

// clang-format off
namespace
{
// The position in the table is the tool type, so rows cannot be reordered freely: mouseEnter and
// paint also test type numbers directly, such as 11 to 24 and 10 to 26. An icon needs both
// drawsIcon and a cell of 0 or more. Type 3 has drawsIcon with cell -1: it shows no icon, but its
// caption is still placed as if one stood to its left.
constexpr VEXO_SG_EDITOR_BUTTON::Row kRows[VEXO_SG_EDITOR_BUTTON::typeCount] = {
    /* 0 point editor      */ {Face::rounded, Caption::fixed,     "Points",        3,  true,  Extra::none,         0},
    /* 1 line pencil       */ {Face::rounded, Caption::none,      "",              1,  true,  Extra::none,         0},
    /* 2 step pencil       */ {Face::rounded, Caption::none,      "",              2,  true,  Extra::none,         0},
    /* 3 tool 3            */ {Face::rounded, Caption::fixed,     "+",             -1, true,  Extra::none,         0},
    /* 4 on/off switch     */ {Face::rounded, Caption::none,      "",              -1, false, Extra::switchSquare, 0},
    /* 5 select / block    */ {Face::rounded, Caption::fixed,     "Select & Rate", 11, true,  Extra::iconFrame,    0},
    /* 6 snap to grid      */ {Face::rounded, Caption::none,      "",              7,  true,  Extra::none,         0},
    /* 7 snap grid X       */ {Face::rounded, Caption::gridCount, "",              5,  true,  Extra::none,         0},
    /* 8 link X and Y grid */ {Face::rounded, Caption::none,      "",              4,  true,  Extra::none,         0},
    /* 9 snap grid Y       */ {Face::rounded, Caption::gridCount, "",              6,  true,  Extra::none,         0},
    /* 10 morph mode       */ {Face::pill,    Caption::morphMode, "",              -1, false, Extra::morphRings,   0},
    /* 11 random re-order  */ {Face::round,   Caption::none,      "",              -1, false, Extra::die,          1},
    /* 12 random curve     */ {Face::round,   Caption::none,      "",              -1, false, Extra::die,          2},
    /* 13 random sequence  */ {Face::round,   Caption::none,      "",              -1, false, Extra::die,          4},
    /* 14 randomize        */ {Face::round,   Caption::none,      "",              -1, false, Extra::die,          6},
    /* 15 smooth           */ {Face::round,   Caption::none,      "",              19, true,  Extra::none,         0},
    /* 16 normalize        */ {Face::round,   Caption::none,      "",              18, true,  Extra::none,         0},
    /* 17 double           */ {Face::round,   Caption::none,      "",              12, true,  Extra::none,         0},
    /* 18 mirror           */ {Face::round,   Caption::none,      "",              13, true,  Extra::none,         0},
    /* 19 chop on grid X   */ {Face::round,   Caption::none,      "",              -1, false, Extra::chopOne,      0},
    /* 20 chop all shapes  */ {Face::round,   Caption::none,      "",              -1, false, Extra::chopTwo,      0},
    /* 21 roll left        */ {Face::round,   Caption::none,      "",              8,  true,  Extra::none,         0},
    /* 22 roll right       */ {Face::round,   Caption::none,      "",              9,  true,  Extra::none,         0},
    /* 23 flip vertical    */ {Face::round,   Caption::none,      "",              10, true,  Extra::none,         0},
    /* 24 flip horizontal  */ {Face::round,   Caption::none,      "",              11, true,  Extra::none,         0},
    /* 25 copy             */ {Face::round,   Caption::none,      "",              14, true,  Extra::none,         0},
    /* 26 paste            */ {Face::round,   Caption::none,      "",              15, true,  Extra::none,         0},
    /* 27 load morph shape */ {Face::rounded, Caption::fixed,     "Load",          16, true,  Extra::none,         0},
    /* 28 save morph shape */ {Face::rounded, Caption::fixed,     "Save",          17, true,  Extra::none,         0},
    /* 29 undo             */ {Face::rounded, Caption::fixed,     "Undo",          20, true,  Extra::none,         0},
};
// clang-format on

constexpr bool cellsInSheet()
{
    // Checked while compiling, because paint multiplies the cell by the cell size to find its
    // source area, and a column past the end would lie outside the sheet. -1 is allowed and means
    // no icon.
    for (const auto& r : kRows)
        if (r.iconCell < -1 || r.iconCell >= ToolIconSheet::columns)
            return false;
    return true;
}
static_assert(cellsInSheet(), "every icon cell is a column of the sheet");
// The tools functions and kRows are indexed by the same type number, so a tool added on one side
// only stops the build here.
static_assert(tools::kToolCount == VEXO_SG_EDITOR_BUTTON::typeCount, "one row per tool type");

void postToParent(juce::Component& c, int id)
{
    if (auto* parent = c.getParentComponent())
        parent->postCommandMessage(id);
}

juce::Colour light(float alpha)
{
    return juce::Colours::white.withAlpha(alpha);
}
juce::Colour dark(float alpha)
{
    return juce::Colours::black.withAlpha(alpha);
}

// x and y are the centre of the dot, while fillEllipse wants the top left corner and the full size
// of its box.
void fillDot(juce::Graphics& g, float x, float y, float r)
{
    g.fillEllipse(x - r, y - r, 2 * r, 2 * r);
}

// The chopped polyline of the chop buttons: five points with dots, joined, each crossed by a
// vertical line. `s` scales x, `d` scales y around `y0`.
void paintChop(juce::Graphics& g, float cx, float y0, float s, float d, float dotR)
{
    // Offsets are relative to cx and y0. With s and d both 31 the first point lies 21.7 left of
    // the centre and 15.5 above it, and each vertical line reaches 24.8 up and down.
    const float xs[5] = {-0.7f, -0.35f, 0.0f, 0.35f, 0.7f};
    const float ys[5] = {-0.5f, 0.1f, -0.3f, 0.2f, 0.3f};
    juce::Path line;
    for (int i = 0; i < 5; ++i)
    {
        const float x = cx + xs[i] * s;
        const float y = y0 + ys[i] * d;
        fillDot(g, x, y, dotR);
        if (i == 0)
            line.startNewSubPath(x, y);
        else
            line.lineTo(x, y);
        g.drawLine(x, y0 - 0.8f * d, x, y0 + 0.8f * d, 1.2f);
    }
    g.strokePath(line, juce::PathStrokeType(1.2f));
}
} // namespace

// Types out of range are clamped, not rejected: -1 gives the row of type 0 and 30 the row of type
// 29.
const VEXO_SG_EDITOR_BUTTON::Row& VEXO_SG_EDITOR_BUTTON::rowOf(int type)
{
    return kRows[juce::jlimit(0, typeCount - 1, type)];
}

// The type is clamped before it indexes the table. iconCell is initialised through buttonType, so
// buttonType has to be declared before it in the class. paint takes the cell from this member, not
// from the row.
VEXO_SG_EDITOR_BUTTON::VEXO_SG_EDITOR_BUTTON(int type)
    : buttonType(juce::jlimit(0, typeCount - 1, type)), iconCell(kRows[buttonType].iconCell)
{
    setSize(600, 400);
}

juce::String VEXO_SG_EDITOR_BUTTON::captionText() const
{
    switch (row().caption)
    {
    case Caption::fixed:
        return row().text;
    case Caption::gridCount:
        return juce::String(gridCount);
    case Caption::morphMode:
        // State 2 is the only one with the other word; states 0 and 1 both read "Morph", though 1
        // is already painted as down.
        return state == 2 ? "Linear" : "Morph";
    case Caption::none:
        break;
    }
    return {};
}

void VEXO_SG_EDITOR_BUTTON::mouseEnter(const juce::MouseEvent&)
{
    // The group id goes first. Posted messages arrive in order, so the parent has handled it when
    // toolHoverChanged follows. Types 0 to 10 and 27 to 29 post no group id.
    if (buttonType >= 11 && buttonType <= 24)
        postToParent(*this, GuiCommandId::randomToolHover);
    else if (buttonType == 25 || buttonType == 26)
        postToParent(*this, GuiCommandId::clipboardToolHover);
    postToParent(*this, GuiCommandId::toolHoverChanged);
    isHovered = true;
    repaint();
}

void VEXO_SG_EDITOR_BUTTON::mouseExit(const juce::MouseEvent&)
{
    postToParent(*this, GuiCommandId::toolLeft);
    postToParent(*this, GuiCommandId::toolHoverChanged);
    isHovered = false;
    repaint();
}

void VEXO_SG_EDITOR_BUTTON::mouseDown(const juce::MouseEvent& e)
{
    // clickTool decides both the id and the next state from the type, the present state and the
    // mouse button. The id is only posted, so state is already updated when the parent handles it.
    const auto click = tools::clickTool(buttonType, state, e.mods.isRightButtonDown());
    postToParent(*this, click.id);
    state = click.state;
    repaint();
}

void VEXO_SG_EDITOR_BUTTON::mouseUp(const juce::MouseEvent&)
{
    // The release may change the state again, depending on the tool type; a repaint is needed only
    // when it does.
    const int kept = tools::stateAfterRelease(buttonType, state);
    if (kept != state)
    {
        state = kept;
        repaint();
    }
}

void VEXO_SG_EDITOR_BUTTON::paint(juce::Graphics& g)
{
    const float W = float(getWidth());
    const float H = float(getHeight());
    if (W < 1.0f || H < 1.0f)
        return;
    const Row& r = row();
    const bool down = state != 0;
    // The frame is inset by 5% of the height on every side: a button of 200 by 100 gets a frame at
    // 5, 5 of 190 by 90. The width is kept from going negative on a very narrow button.
    const float L = 0.05f * H;
    const float J = juce::jmax(0.0f, W - 0.1f * H);
    const float K = juce::jmax(0.0f, H - 0.1f * H);
    const juce::Rectangle<float> frame(L, L, J, K);
    // Types 11 to 26 have round faces and never use this value, so the large corner matters only
    // for the pill of type 10. At height 100 it is 48, more than half of the 90 high frame, which
    // makes the ends full half circles.
    const float corner = (buttonType >= 10 && buttonType <= 26) ? 0.48f * H : 0.07f * H;

    juce::Colour fill(upFill);
    juce::Colour outline = juce::Colours::white.withAlpha(isHovered ? 0.67f : 0.5f);
    juce::Colour ink = juce::Colours::white;
    if (down)
    {
        // Fill and outline become the same colour, so a pressed button loses its visible border
        // and its hover highlight. The ink turns black to stand out on that fill.
        fill = outline = juce::Colour(buttonType == selectType ? selectDownFill : downFill);
        ink = juce::Colours::black;
    }

    if (r.face == Face::round)
    {
        // The diameter follows the height alone and the circle is centred across the width. At
        // height 100 the outer circle is 90 across and the inner ring 76.5.
        const float cx = L + J * 0.5f;
        const float radius = K * 0.5f;
        const auto circle =
            juce::Rectangle<float>(2 * radius, 2 * radius).withCentre({cx, L + radius});
        g.setColour(fill);
        g.fillEllipse(circle);
        g.setColour(outline);
        g.drawEllipse(circle, 1.2f);
        g.drawEllipse(circle.withSizeKeepingCentre(1.7f * radius, 1.7f * radius), 1.2f);
    }
    else
    {
        g.setColour(fill);
        g.fillRoundedRectangle(frame, corner);
        g.setColour(outline);
        g.drawRoundedRectangle(frame, corner, 1.2f);
    }

    if (r.drawsIcon && iconCell >= 0)
    {
        // At height 100 the square starts at about 27, 19 and is 61 wide. It is rounded because
        // this drawImage call takes whole pixels.
        const auto square =
            juce::Rectangle<float>(L + 0.24f * K, L + 0.16f * K, 0.68f * K, 0.68f * K)
                .toNearestInt();
        const auto sheet = ToolIconSheet::image();
        const int row = down ? ToolIconSheet::downRow : ToolIconSheet::upRow;
        const int c = ToolIconSheet::cellSize;
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        // Images are drawn with the opacity of the current colour. The outline colour set above
        // can be half transparent, and without this line the icon would be too.
        g.setOpacity(1.0f);
        g.drawImage(sheet, square.getX(), square.getY(), square.getWidth(), square.getHeight(),
                    iconCell * c, row * c, c, c);
        if (r.extra == Extra::iconFrame)
        {
            g.setColour(ink);
            g.drawRoundedRectangle(square.toFloat(), 0.07f * H, 1.2f);
        }
    }

    paintExtra(g, down, W, H);

    const juce::String caption = captionText();
    if (caption.isNotEmpty())
    {
        juce::Rectangle<float> box = frame;
        auto just = juce::Justification::centred;
        if (r.drawsIcon || buttonType == morphModeType)
        {
            // The box starts right of the icon's place. For a button of 300 by 100 it begins at
            // 70.7 and is 200 wide, so right-aligned text ends at 270.7 while the frame ends at
            // 295. Undo gets 12.6 more on each side. The morph mode button has no icon but leaves
            // the same room for its two rings.
            box = {L + 0.73f * K, L, juce::jmax(0.0f, J - K), K};
            if (buttonType == undoType)
                box = box.withX(box.getX() - 0.14f * K).withWidth(box.getWidth() + 0.28f * K);
            if (buttonType != morphModeType)
                just = juce::Justification::centredRight;
        }
        g.setColour(ink);
        g.setFont(FontTable::font("Tahoma", 0.34f * H));
        g.drawText(caption, box.toNearestInt(), just, true);
    }
}

void VEXO_SG_EDITOR_BUTTON::paintExtra(juce::Graphics& g, bool down, float w, float h) const
{
    const float cx = w * 0.5f;
    const float cy = h * 0.5f;
    const Row& r = row();
    switch (r.extra)
    {
    case Extra::morphRings:
    {
        // x is chosen so that the rings are centred at a fifth of the width. At height 100 they
        // span 21 to 45 and 57 to 81. Pressed, they become filled dots.
        const float d = 0.24f * h;
        const float x = 0.2f * w - 0.12f * h;
        for (float top : {0.21f * h, 0.57f * h})
        {
            if (down)
            {
                g.setColour(dark(0.5f));
                g.fillEllipse(x, top, d, d);
            }
            else
            {
                g.setColour(light(0.3f));
                g.drawEllipse(x, top, d, d, 0.0504f * h);
            }
        }
        break;
    }
    case Extra::die:
    {
        const float side = 0.5f * h;
        g.setColour(down ? dark(0.78f) : light(0.88f));
        g.fillRoundedRectangle(juce::Rectangle<float>(side, side).withCentre({cx, cy}), 0.095f * h);
        // The pips take the button's own fill colour, so they look like holes in the die. The
        // choice repeats the one in paint and must change along with it.
        g.setColour(
            juce::Colour(down ? (buttonType == selectType ? selectDownFill : downFill) : upFill));
        const float pr = 0.043f * h;
        // At height 100 the pips sit 10 to the side and 11.75 above and below the centre with
        // radius 4.3, well inside the die of 50.
        const float left = cx - 0.1f * h, right = cx + 0.1f * h;
        const float top = cy - 0.1175f * h, bottom = cy + 0.1175f * h;
        switch (r.pips)
        {
        case 1:
            fillDot(g, cx, cy, pr);
            break;
        case 2:
            fillDot(g, left, top, pr);
            fillDot(g, right, bottom, pr);
            break;
        case 4:
            for (float x : {left, right})
                for (float y : {top, bottom})
                    fillDot(g, x, y, pr);
            break;
        // Six is the default, so any count other than 1, 2 or 4 in the table also shows six pips.
        default:
            for (float x : {left, right})
                for (float y : {top, cy, bottom})
                    fillDot(g, x, y, pr);
            break;
        }
        break;
    }
    case Extra::chopOne:
        g.setColour(down ? dark(0.58f) : light(0.58f));
        paintChop(g, cx, cy, 0.31f * h, 0.31f * h, 0.043f * h);
        break;
    case Extra::chopTwo:
        g.setColour(down ? dark(0.58f) : light(0.58f));
        // Flatter than the single polyline so that two fit: at height 100 the vertical lines span
        // 19.4 to 46.6 and 53.4 to 80.6 and do not meet.
        for (float y0 : {0.33f * h, 0.67f * h})
            paintChop(g, cx, y0, 0.31f * h, 0.17f * h, 0.043f * h);
        break;
    case Extra::switchSquare:
    {
        const float a = 0.24f * h;
        const float thick = 0.16f * a;
        const juce::Rectangle<float> square(0.55f * w - a, 0.55f * h - a, 2 * a, 2 * a);
        g.setColour(down ? dark(0.5f) : light(0.5f));
        g.drawRect(square, thick);
        juce::Path peak;
        peak.startNewSubPath(square.getBottomLeft());
        peak.lineTo(square.getCentreX(), square.getY());
        peak.lineTo(square.getBottomRight());
        g.strokePath(peak, juce::PathStrokeType(thick));
        // The dashed axis sticks out of the square at both ends, a little further when pressed. At
        // height 100 the square spans 31 to 79 and the axis 16.4 to 93.6, or 14 to 96 when down,
        // still within the button.
        const float reach = (down ? 0.71f : 0.61f) * a;
        juce::Path axis;
        axis.startNewSubPath(square.getCentreX(), square.getY() - reach);
        axis.lineTo(square.getCentreX(), square.getBottom() + reach);
        const float dashes[2] = {0.04f * h, 0.044f * h};
        juce::Path dashed;
        // createDashedStroke returns the finished outline of the dashes, thickness included, which
        // is why the result is filled and not stroked. At height 100 a dash is 4 long and a gap
        // 4.4.
        juce::PathStrokeType(thick).createDashedStroke(dashed, axis, dashes, 2);
        g.fillPath(dashed);
        break;
    }
    // The icon frame is drawn in paint, where the rounded icon square is at hand.
    case Extra::none:
    case Extra::iconFrame:
        break;
    }
}
