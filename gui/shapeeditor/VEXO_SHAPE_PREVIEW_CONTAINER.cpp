/*
 * Draws one shape as a filled curve, animates it and reports the mouse and child controls to the
 * components above it. Shapes arrive through a bound generator's library, directly, or as a set to
 * morph between. All three end in a refresh, which samples the shown shape into a value array that
 * painting only reads. A timer advances the flash and the morph by elapsed time, so their speed
 * does not depend on how regularly it fires. One flag, interactive, splits the behaviour: with it
 * the mouse drives hover, morph and posted ids, without it the highlight follows the generator's
 * current index.
 */
#include "gui/shapeeditor/VEXO_SHAPE_PREVIEW_CONTAINER.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/ShapeEditorCommandIds.h"
#include "gui/shapeeditor/ShapeLibraryFolder.h"
#include "gui/shell/ColourBytes.h"
#include "gui/shell/FontTable.h"
#include "gui/shell/GuiClock.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kInitialWidth = 600;
constexpr int kInitialHeight = 400;
// Flash and morph speeds per 10 ms tick unit of 0.004 per ms.
constexpr float kTickUnitPerMs = 0.004f;
// 500 ms give 500 * 0.004 = 2 units, and 2 * 0.5 takes the level from 1 to 0.
constexpr float kFlashFallPerUnit = 0.5f; // a flash lasts half a second
// 1000 ms give 4 units, and 4 * 0.25 = 1.
constexpr float kMorphPerUnit = 0.25f;    // one morph unit per second
constexpr float kMorphWrap = 2.0f;
constexpr float kMorphReset = 5.0f;

// Turns the generator's morph value into a library index. It is worked out afresh on each call, so
// the highlight follows the morph value without being told of a change.
int currentIndexOf(const ShapeGenerator& g)
{
    return quantizeChoiceIndex(g.data.SGC_GUI_CURRENT_IN[SGC_MORPH], g.getLibrarySize());
}

using colourbytes::colourOr;
} // namespace

VEXO_SHAPE_PREVIEW_CONTAINER::VEXO_SHAPE_PREVIEW_CONTAINER(ShapeGenerator* generator, int id0,
                                                           int id1, int id2, int id3, int index,
                                                           CurveTable* table)
    : boundGenerator(generator), curveTable(table), itemIndex(index),
      shownShape(std::make_unique<Shape>())
{
    generatorIds[0] = id0;
    generatorIds[1] = id1;
    generatorIds[2] = id2;
    generatorIds[3] = id3;
    if (generator != nullptr)
        generatorMode = generator->data.SG_MODE;
    // Start as an empty shape at rate 1, so the first render, set off by setSize below, has a
    // defined shape to sample.
    shownShape->segments.clear();
    shownShape->SP = 1.0f;
    preview.fill(0.0f);
    tickTime = GuiClock::now();

    addChildComponent(closeButton);
    addAndMakeVisible(rateControl);
    // The holding column takes the thumbnail's clicks; its children take their own.
    setInterceptsMouseClicks(false, true);
    startTimer(kTimerMs);
    // Comes last because it runs resized(), which places both children, renders the first preview
    // and hides the rate field again, as rateShown is still false.
    setSize(kInitialWidth, kInitialHeight);
}

VEXO_SHAPE_PREVIEW_CONTAINER::~VEXO_SHAPE_PREVIEW_CONTAINER()
{
    stopTimer();
}

// Keeps a plain pointer that later paints read, so the generator must outlive the thumbnail or be
// replaced by another bind. The ids and mode are copied here and change only with the next bind.
void VEXO_SHAPE_PREVIEW_CONTAINER::bindGenerator(ShapeGenerator& generator, bool refresh)
{
    boundGenerator = &generator;
    const ShapeGeneratorData& d = generator.data;
    generatorIds[0] = d.ID_RK;
    generatorIds[1] = d.ID_LV;
    generatorIds[2] = d.ID_FX;
    generatorIds[3] = d.ID_SG;
    if (d.SG_MODE != generatorMode)
    {
        generatorMode = d.SG_MODE;
        repaint();
    }
    // Without refresh the old picture stays, though a highlighted thumbnail takes the new
    // generator's colours at its next paint.
    if (!refresh)
        return;
    const int size = generator.getLibrarySize();
    const int i = itemIndex < 0 ? currentIndexOf(generator) : itemIndex;
    // Covers an empty library, an index past its end and an empty slot; in each case the shown
    // shape stays as it was.
    if (i >= 0 && i < size && generator.library[size_t(i)] != nullptr)
        setShape(*generator.library[size_t(i)]);
}

void rebindThumbnails(const std::vector<VEXO_SHAPE_PREVIEW_CONTAINER*>& list,
                      ShapeGenerator& generator, bool refresh)
{
    for (VEXO_SHAPE_PREVIEW_CONTAINER* t : list)
    {
        if (t == nullptr)
            continue;
        t->bindGenerator(generator, refresh);
        t->closeButton.setVisible(false);
        t->closeButton.isHovered = true;
        t->closeButton.repaint();
    }
}

// If a morph set with shapes exists, the refresh at the end puts the morphed shape over the one
// given here.
void VEXO_SHAPE_PREVIEW_CONTAINER::setShape(const Shape& shape)
{
    shownShape->assign(shape);
    rate = shownShape->SP;
    rateControl.setRate(rate, false);
    resized();
    refreshPreview();
}

void VEXO_SHAPE_PREVIEW_CONTAINER::addMorphShape(std::unique_ptr<Shape> shape)
{
    if (shape == nullptr)
        return;
    if (morphSet == nullptr)
    {
        morphSet = std::make_unique<ShapeGenerator>();
        // Empty the new generator first, so that the set holds just the shapes appended here.
        morphSet->clearLibrary();
    }
    morphSet->appendShape(std::move(shape));
    // Rebuilt after each append, so the set can be morphed at once, however many shapes follow.
    morphSet->rebuildMorphTables();
}

// Recomputes the sampled values from the current morph position and asks for a repaint. Call it
// after anything that changes the shape, the position or the number of points, since paint() does
// not sample the shape itself.
void VEXO_SHAPE_PREVIEW_CONTAINER::refreshPreview()
{
    if (morphSet != nullptr && morphSet->getLibrarySize() >= 1)
        if (auto shown = shapepreview::morphAt(*morphSet, morphPosition))
            shownShape->assign(*shown);
    renderPreview(*shownShape);
    // The rate may change along a morph, so an interactive thumbnail reads it again here. Others
    // keep the rate from setShape or from their rate field, which a redraw must not overwrite.
    if (interactive)
        rate = shownShape->SP;
    repaint();
}

void VEXO_SHAPE_PREVIEW_CONTAINER::renderPreview(const Shape& shape)
{
    if (curveTable == nullptr)
    {
        // Before the editor hands its table over, one of the thumbnails' own (message thread).
        static CurveTable own;
        shapepreview::render(shape, previewPoints, own, preview);
        return;
    }
    shapepreview::render(shape, previewPoints, *curveTable, preview);
}

void VEXO_SHAPE_PREVIEW_CONTAINER::updatePreviewPoints()
{
    const int n = shapepreview::pointsForWidth(getWidth());
    // The comparison also stops a loop: paint() calls this, and a refresh asks for another paint.
    if (n != previewPoints)
    {
        previewPoints = n;
        refreshPreview();
    }
}

void VEXO_SHAPE_PREVIEW_CONTAINER::resized()
{
    const float w = float(getWidth()), h = float(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    closeButton.setBounds(
        juce::Rectangle<float>(0.73f * w, 0.12f * h, 0.16f * w, 0.24f * h).toNearestInt());
    updatePreviewPoints();
    rateControl.setBounds(
        juce::Rectangle<float>(0.1f * w, 0.3416f * h, 0.8f * w, 0.33f * h).toNearestInt());
    // The only place where the rate field's visibility follows rateShown, which is why
    // setRateShown calls resized(). With a zero width or height this is not reached, and the next
    // real resize applies it.
    rateControl.setVisible(rateShown);
}

void VEXO_SHAPE_PREVIEW_CONTAINER::setRateShown(bool on)
{
    if (on == rateShown)
        return;
    // A field being typed in stays until the typing ends.
    if (!on && rateControl.rateLabel.isBeingEdited())
        return;
    rateShown = on;
    resized();
    repaint();
}

void VEXO_SHAPE_PREVIEW_CONTAINER::setPointCountShown(bool on)
{
    pointCountShown = on;
    repaint();
}

void VEXO_SHAPE_PREVIEW_CONTAINER::flash()
{
    flashLevel = 1.0f;
    // Restart the clock so that time already passed since the last tick is not taken off the new
    // flash.
    tickTime = GuiClock::now();
}

bool VEXO_SHAPE_PREVIEW_CONTAINER::isHighlighted() const
{
    if (interactive)
        return hovered;
    // A thumbnail without an index shows the generator's current shape, so it always counts as
    // current.
    if (itemIndex < 0)
        return true;
    return boundGenerator != nullptr && boundGenerator->getLibrarySize() >= 1 &&
           itemIndex == currentIndexOf(*boundGenerator);
}

VEXO_SHAPE_PREVIEW_CONTAINER::Colours VEXO_SHAPE_PREVIEW_CONTAINER::colours() const
{
    Colours c{juce::Colour(0xFF222222u), juce::Colour(0xFF757575u), juce::Colour(0xBF808080u),
              juce::Colour(0xFFD3D3D3u)};
    if (isHighlighted())
    {
        c.background = juce::Colour(0xFF0D0D0Du);
        c.fill = c.line = accentColour(-1);
        // A bound generator's own colours replace the fixed ones; entries 1, 3 and 4 give
        // background, fill and line, each with a fallback beside it.
        if (boundGenerator != nullptr)
        {
            const ShapeGeneratorData& d = boundGenerator->data;
            const juce::Colour accent = accentColour(d.SG_COLOR_DEFAULT);
            c.background = colourOr(d.SG_COLOR[1], juce::Colour(0xFF0D0D0Du));
            c.fill = colourOr(d.SG_COLOR[3], accent);
            c.line = colourOr(d.SG_COLOR[4], accent);
        }
        c.outline = juce::Colour(0xFFE7E7E7u);
    }
    if (interactive && hovered)
        c.outline = juce::Colours::white;
    return c;
}

void VEXO_SHAPE_PREVIEW_CONTAINER::paint(juce::Graphics& g)
{
    const int wi = getWidth(), hi = getHeight();
    if (wi < 1 || hi < 1)
        return;
    updatePreviewPoints();
    const float w = float(wi), h = float(hi);
    Colours c = colours();
    const juce::Rectangle<float> frame(4.0f, 2.5f, w - 8.0f, h - 5.0f);
    g.setColour(c.background);
    g.fillRoundedRectangle(frame, 2.0f);

    // At full flash (f = 1) the fill's colour channels are divided by 1.5, the line becomes
    // half-transparent black and both gradient ends are opaque. At f = 0 the gradient runs from
    // 0.1 to 0.6.
    const float f = flashLevel;
    float a = 0.1f, b = 0.6f;
    if (f > 0.0f)
    {
        g.setColour(juce::Colours::white.withAlpha(0.8f * f));
        g.fillRoundedRectangle(frame, 2.0f);
        const float k = 1.0f + 0.5f * f;
        c.fill = juce::Colour::fromFloatRGBA(c.fill.getFloatRed() / k, c.fill.getFloatGreen() / k,
                                             c.fill.getFloatBlue() / k, c.fill.getFloatAlpha());
        c.line = c.line.interpolatedWith(juce::Colour(0x80000000u), f);
        a = 0.1f + 0.9f * f;
        b = 0.6f + 0.4f * f;
    }

    const int n = previewPoints;
    // The curve is drawn from the shape's start cell and wraps round. With n = 500 and start =
    // 100, column 450 reads cell 550 % 500 = 50.
    const int start = shapepreview::startCell(shownShape->ST, n);
    const float bottom = h - 2.5f;
    // Value 1 lies at the frame's top and 0 at its bottom: for h = 105 they give y = 2.5 and
    // 102.5, and 0.5 gives 52.5.
    const auto yOf = [&](int i)
    { return (1.0f - preview[size_t((i + start) % n)]) * (h - 5.0f) + 2.5f; };
    g.setGradientFill(
        juce::ColourGradient(c.fill.withAlpha(a), 0.0f, 0.0f, c.fill.withAlpha(b), 0.0f, h, false));
    // One column, one pixel wide, per preview point, moved 4 pixels right to meet the frame's left
    // edge. Columns with no height are skipped.
    for (int i = 0; i < n; ++i)
    {
        const float y = yOf(i);
        if (y < bottom)
            g.fillRect(float(i + 4), y, 1.0f, bottom - y);
    }
    g.setColour(c.line);
    float previous = yOf(0);
    for (int i = 1; i < n; ++i)
    {
        const float y = yOf(i);
        g.drawLine(float(i + 3), previous, float(i + 4), y, 1.5f);
        previous = y;
    }

    g.setColour(c.outline);
    if (interactive)
    {
        g.drawRoundedRectangle(frame, 2.0f, hovered ? 1.0f : 0.75f);
        if (hovered)
            g.drawRoundedRectangle(frame, 2.0f, 2.0f);
    }
    else
    {
        g.drawRoundedRectangle(frame, 2.0f, isHighlighted() ? 2.0f : 0.75f);
    }

    if (pointCountShown)
    {
        const juce::Rectangle<float> badge(0.1f * w, 0.3f * h, 0.8f * w, 0.4f * h);
        g.setColour(juce::Colour(0xFFD3D3D3u));
        g.fillRoundedRectangle(badge, 0.2f * h);
        g.setColour(juce::Colour(0xFF2F2F2Fu));
        g.setFont(FontTable::font("Tahoma", 0.9f * float(juce::roundToInt(0.4f * h))));
        // Segments joined end to end have one more point than their number: 4 segments show 5.
        g.drawText(juce::String(shownShape->getNumSegments() + 1), badge,
                   juce::Justification::centred, false);
        const float s = 0.04f * h;
        g.fillEllipse(0.7f * w - s, 0.52f * h - s, 2.0f * s, 2.0f * s);
    }

    // The badge takes its place from the rate field's bounds, which resized() sets even while the
    // field is hidden. At 200 x 100 the field is 160 x 33 at x = 20, so the badge starts at 43.1
    // and is 113.8 wide.
    const juce::Rectangle<int> rb = rateControl.getBounds();
    const float rh = float(rb.getHeight());
    const juce::Rectangle<float> badge(float(rb.getX()) + 0.7f * rh, float(rb.getY()),
                                       float(rb.getWidth()) - 1.4f * rh, rh);
    if (interactive && rate > 1.0f && morphAnimating)
    {
        g.setColour(juce::Colour(0xA3FFFF00u));
        g.fillRect(badge);
        g.setColour(juce::Colours::black);
        g.setFont(FontTable::font("Tahoma", 0.93f * rh));
        g.drawText("x" + juce::String(rate, 1), badge, juce::Justification::centred, false);
    }
    else if (!interactive && !rateShown && rate > 1.0f)
    {
        g.setColour(juce::Colour(0x40FFFF00u));
        g.fillRect(badge);
        g.setColour(juce::Colour(0x80000000u));
        g.setFont(FontTable::font("Tahoma", 0.93f * rh));
        g.drawText("x " + juce::String(double(rate)), badge, juce::Justification::centred, false);
    }
}

void VEXO_SHAPE_PREVIEW_CONTAINER::timerCallback()
{
    if (!isEnabled() || !isShowing())
    {
        // Keep the clock current while disabled or hidden, so the animation goes on from where it
        // stood instead of jumping by the whole time away.
        tickTime = GuiClock::now();
        return;
    }
    animate();
}

void VEXO_SHAPE_PREVIEW_CONTAINER::animate()
{
    const juce::uint32 now = GuiClock::now();
    // The unsigned difference stays right when the millisecond counter wraps. A 10 ms step gives d
    // = 0.04, which lowers the flash by 0.02 and moves the morph by 0.01.
    const float d = float(now - tickTime) * kTickUnitPerMs;
    tickTime = now;
    if (flashLevel > 0.0f)
    {
        flashLevel = std::max(0.0f, flashLevel - kFlashFallPerUnit * d);
        repaint();
    }
    if (morphAnimating)
    {
        morphPosition += kMorphPerUnit * d;
        // The position runs round from 2 to 0 and keeps the remainder: 2.005 becomes 0.005. Only
        // one lap is taken off, so after a very long step a position still above 5 starts again at
        // 0.
        if (morphPosition > kMorphWrap)
            morphPosition -= kMorphWrap;
        if (morphPosition > kMorphReset)
            morphPosition = 0.0f;
        refreshPreview();
    }
    if (interactive)
    {
        // Alt is polled because key events go to the focused component, which need not be this
        // one. The cross is touched only when the state changes.
        const bool alt = juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
        if (alt != closeButton.isVisible())
        {
            closeButton.isHovered = false;
            closeButton.setVisible(alt);
            closeButton.repaint();
        }
    }
}

void VEXO_SHAPE_PREVIEW_CONTAINER::postToParent(int id)
{
    if (auto* p = getParentComponent())
        p->postCommandMessage(id);
}

// Skips the direct parent, the holder, and reaches the component that owns it. Does nothing when
// either level is absent.
void VEXO_SHAPE_PREVIEW_CONTAINER::postToParentsParent(int id)
{
    if (auto* p = getParentComponent())
        if (auto* pp = p->getParentComponent())
            pp->postCommandMessage(id);
}

// Posts whatever pressId holds, including kUnsetId when no id was assigned. JUCE also reports the
// presses of a double click here, so the parent gets pressId as well as doubleClickId.
void VEXO_SHAPE_PREVIEW_CONTAINER::mouseDown(const juce::MouseEvent&)
{
    if (!interactive)
        return;
    postToParent(pressId);
    flash();
    repaint();
}

void VEXO_SHAPE_PREVIEW_CONTAINER::mouseDoubleClick(const juce::MouseEvent&)
{
    if (!interactive)
        return;
    postToParent(doubleClickId);
    flash();
    repaint();
}

void VEXO_SHAPE_PREVIEW_CONTAINER::mouseUp(const juce::MouseEvent&)
{
    if (!interactive)
        return;
    postToParent(GuiCommandId::thumbnailReleased);
    repaint();
}

void VEXO_SHAPE_PREVIEW_CONTAINER::mouseEnter(const juce::MouseEvent&)
{
    if (!interactive)
        return;
    hovered = true;
    if (morphSet != nullptr)
    {
        // Each hover starts the morph from the first position.
        morphPosition = 0.0f;
        morphAnimating = true;
    }
    repaint();
}

void VEXO_SHAPE_PREVIEW_CONTAINER::mouseExit(const juce::MouseEvent&)
{
    if (!interactive)
        return;
    hovered = false;
    if (morphSet != nullptr)
    {
        morphPosition = 0.0f;
        morphAnimating = false;
        // The animation no longer refreshes once it is off, so the picture at position 0 has to be
        // rendered here, after the reset.
        refreshPreview();
    }
    repaint();
}

void VEXO_SHAPE_PREVIEW_CONTAINER::deleteMorphFiles()
{
    // Only the files that form this morph set in its folder go.
    if (filePath.isEmpty() || !juce::File::isAbsolutePath(filePath))
        return;
    morphfiles::deleteSet(juce::File(filePath));
}

void VEXO_SHAPE_PREVIEW_CONTAINER::handleCommandMessage(int id)
{
    switch (id)
    {
    case GuiCommandId::shapeEditorClosed:
        if (interactive)
        {
            // Delete first, then tell the component above, so that the files have been dealt with
            // when it handles the message.
            deleteMorphFiles();
            postToParentsParent(GuiCommandId::morphFilesDeleted);
        }
        else
        {
            // The posted id does not say which thumbnail sent it; this flag marks the one that
            // asked.
            deleteRequested = true;
            postToParentsParent(GuiCommandId::thumbnailDeleteAsk);
        }
        break;
    case GuiCommandId::rateChanged:
        rate = rateControl.rate;
        postToParentsParent(GuiCommandId::rateChanged);
        // Setting the flag after posting is in time, because posted commands are delivered later
        // from the message queue.
        rateChanged = true;
        break;
    case GuiCommandId::itemHovered:
        closeButton.setVisible(true);
        break;
    case GuiCommandId::itemNotHovered:
        closeButton.setVisible(false);
        break;
    default:
        break;
    }
}
