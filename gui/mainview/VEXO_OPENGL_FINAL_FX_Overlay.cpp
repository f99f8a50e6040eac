// The main view's 2D overlay over the OpenGL picture: captions, value texts, selector captions,
// REC marks, lock marks, the hints, the settings help strip, the fade and the about box.

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"

#include "gui/mainview/OverlayText.h"
#include "gui/shell/EmbeddedImages.h"

#include <cmath>

namespace
{
// These colours are packed with alpha first, then red, green and blue. Where a colour later goes
// through withAlpha, the alpha given here is replaced by a fading one.
constexpr juce::uint32 topRuleColour = 0xff555555;
constexpr juce::uint32 aboutGround = 0xfffcfcfc;
constexpr juce::uint32 editLockColour = 0xffffa500;
constexpr juce::uint32 lockColour = 0xffff0000;
// The view's width over height is divided by this to give the about box its scale F. F * H then
// equals W / 2.33, so the sizes built on it follow the width alone: a view 932 wide gives 400 at
// whatever height.
constexpr float aboutAspect = 2.33f;
// Both ends are included: paint() hands over element kinds 9 to 28 and skips the rest.
constexpr int firstOverlayKind = 9;
constexpr int lastOverlayKind = 28;
// This indexes NodeViewState::parameters, as does the next constant. The value found here is a
// factor on the cell height, the next one selects the font.
constexpr int paramCellCaptionSize = 22;
constexpr int paramCellCaptionFont = 23;
constexpr int colourCellCaption = 9;

// The four slots of colour c are red, green, blue and alpha in that order, each cut to an integer
// and masked to eight bits. Values are expected within 0 to 255, since the mask wraps: 256 would
// come out as 0.
juce::Colour colourOf(const NodeViewState& e, int c)
{
    const auto byte = [&](int k) { return juce::uint8(int(e.colours[c][k]) & 0xff); };
    return juce::Colour(byte(0), byte(1), byte(2), byte(3));
}

// Position and size are rounded separately, so the right or bottom edge can land a pixel away from
// its own rounded value: x 10.4 with width 20.4 gives 10 and 20, an edge at 30 where 30.8 would
// round to 31.
juce::Rectangle<int> rounded(juce::Rectangle<float> r)
{
    return {juce::roundToInt(r.getX()), juce::roundToInt(r.getY()), juce::roundToInt(r.getWidth()),
            juce::roundToInt(r.getHeight())};
}

// Turns fractions of the view into pixels: x 0.5 in a view 800 wide becomes 400.
juce::Rectangle<float> scaled(juce::Rectangle<float> r, float W, float H)
{
    return {r.getX() * W, r.getY() * H, r.getWidth() * W, r.getHeight() * H};
}

// Which lock class each of the three lock modes locks.
bool lockedBy(int mode, int lockClass)
{
    // Classes 0, 1 and 2 answer to the one mode of the same number. Class 3 answers to modes 0 and
    // 1, class 4 to 0 and 2, class 5 to 1 and 2, and class 6 to all three.
    switch (mode)
    {
    case 0:
        return lockClass == 0 || lockClass == 3 || lockClass == 4 || lockClass == 6;
    case 1:
        return lockClass == 1 || lockClass == 3 || lockClass == 5 || lockClass == 6;
    case 2:
        return lockClass == 2 || lockClass == 4 || lockClass == 5 || lockClass == 6;
    default:
        return false;
    }
}

// s is the width of the body, and its height is 0.74 of that. The body sits a tenth of s below the
// centre to leave room for the shackle, so the whole mark reaches from about 0.59 s above the
// centre to 0.47 s below it.
void drawPadlock(juce::Graphics& g, juce::Point<float> centre, float s, float alpha)
{
    g.setColour(juce::Colours::white.withAlpha(alpha));
    const auto square = juce::Rectangle<float>(s, s).withCentre(centre.translated(0.0f, 0.1f * s));
    const auto body = square.reduced(0.0f, 0.13f * s);
    g.fillRoundedRectangle(body, 0.12f * body.getHeight());
    const float r = 0.43f * body.getHeight();
    juce::Path shackle;
    const juce::Point<float> top(body.getCentreX(), body.getY());
    // Path angles run clockwise from twelve o'clock, so this arc goes from the left over the top
    // to the right. The last argument cuts out the inner 61 per cent of the radius and leaves a
    // ring, whose two ends stand on the top edge of the body.
    shackle.addPieSegment(juce::Rectangle<float>(2 * r, 2 * r).withCentre(top),
                          1.5f * juce::MathConstants<float>::pi,
                          2.5f * juce::MathConstants<float>::pi, 0.61f);
    g.fillPath(shackle);
}
} // namespace

// Later layers cover earlier ones: element overlays, top rule, audio hint, fade, drop hints, help
// strip, then the fade once more. The levels are read from atomics that timerTick() moves.
void VEXO_OPENGL_FINAL_FX::paint(juce::Graphics& g)
{
    const float W = float(getWidth());
    const float H = float(getHeight());
    // While the about box has any opacity, closing included, it replaces the whole overlay, and
    // this path returns before a GL frame is requested.
    if (aboutOpacity.load(std::memory_order_relaxed) > 0.0f)
    {
        paintAboutBox(g);
        return;
    }
    if (!continuousRepaint.load(std::memory_order_relaxed))
        openGLContext.triggerRepaint();
    const float fade = juce::jlimit(0.0f, 1.0f, fadeLevel.load(std::memory_order_relaxed));
    // A view smaller than a pixel or a held redraw ends here, after the GL frame has already been
    // requested above.
    if (W < 1.0f || H < 1.0f || redrawHold)
        return;
    {
        // timerTick() takes the same lock for its own walk over the elements and changes their
        // flash there. The scope ends before the hints, which need no element.
        const juce::ScopedLock sl(elementLock);
        // An empty model leaves paint() altogether, so the rule, the hints and the fade are
        // skipped as well.
        if (model.size() == 0)
            return;
        for (int i = 0; i < model.size(); ++i)
        {
            NodeViewState* e = model.element(i);
            if (e != nullptr && e->displayFlag != 0 && e->viewKind >= firstOverlayKind &&
                e->viewKind <= lastOverlayKind)
                paintElementOverlay(g, i, *e);
        }
    }
    g.setColour(juce::Colour(topRuleColour));
    g.fillRect(0.0f, 0.0f, W, 1.0f);

    // The tick lets this level sink to 0.7 and no further, so the hint stays readable for as long
    // as audio is stopped.
    if (!audioRunning.load(std::memory_order_relaxed) &&
        audioHintLevel.load(std::memory_order_relaxed) > 0.0f)
    {
        juce::String host = juce::PluginHostType().getHostDescription();
        // JUCE reports "Unknown" for a host it doesn't recognise. The replacement keeps the
        // sentence readable.
        if (host == "Unknown")
            host = "your host";
        g.setColour(juce::Colours::white.withAlpha(audioHintLevel.load(std::memory_order_relaxed)));
        g.setFont(OverlayText::font("Arial", "Italic", 0.034f * H));
        g.drawFittedText(host + " disabled (press play, or activate audio)",
                         {juce::roundToInt(0.5f * W), juce::roundToInt(0.955f * H),
                          juce::roundToInt(0.5f * W), juce::roundToInt(0.045f * H)},
                         juce::Justification::centredTop, 2, 0.0f);
    }
    // This coat lies under the drop hints and the one at the end lies over them. At a fade of 0.5
    // the elements keep a quarter of their brightness, while the hints keep half.
    if (fade > 0.0f)
        g.fillAll(juce::Colours::black.withAlpha(fade));

    const auto hint = [&](float level, const juce::String& text, bool fitted)
    {
        g.fillAll(juce::Colours::white.withAlpha(level));
        g.setColour(juce::Colours::black);
        g.setFont(OverlayText::font("Impact", "Italic", 0.13f * H));
        const int w = getWidth();
        const int h = getHeight();
        // A fitted text may wrap to two lines in the band between half and two thirds of the
        // height. The other form is one line centred in the view and shortened with an ellipsis.
        if (fitted)
            g.drawFittedText(text, {0, h / 2, w, h / 6}, juce::Justification::centred, 2, 0.0f);
        else
            g.drawText(text, getLocalBounds(), juce::Justification::centred, true);
        const juce::Image logo = EmbeddedImages::image(EmbeddedImages::hintLogo);
        if (logo.isValid())
        {
            // Images take their opacity from the graphics state, which the opaque black set for
            // the text would otherwise leave at full.
            g.setOpacity(level);
            g.drawImageWithin(logo, 0, 0, w, juce::roundToInt(0.37f * H),
                              juce::RectanglePlacement::centred |
                                  juce::RectanglePlacement::onlyReduceInSize);
        }
    };
    // The marker is tested beside the level, so the hint disappears at once when the marker drops
    // to 100 or less, even though the tick is still lowering the level. The pack hint below
    // behaves the same way with its kind.
    if (const float level = updateHintLevel.load(std::memory_order_relaxed);
        updateMarker > 100 && level > 0.0f)
        hint(level, OverlayText::updateHintText(updateMarker), false);
    if (const float level = packDropLevel.load(std::memory_order_relaxed);
        dropHintKind != 0 && level > 0.0f)
        hint(level, "Drop to Install Preset Pack:\n" + dropHintText, true);

    // lastShownOption outlives the hover until the level is back at zero, which keeps the text in
    // place while the strip fades out.
    if (const float t = optionTipLevel.load(std::memory_order_relaxed); t > 0.0f)
    {
        const int h = getHeight();
        const juce::Rectangle<int> strip(0, h - h / 7, getWidth(), h / 7);
        g.setColour(juce::Colours::black.withAlpha(0.88f * t));
        g.fillRect(strip);
        g.setColour(juce::Colours::white.withAlpha(t));
        g.setFont(OverlayText::font("Arial", "Italic", 0.046f * H));
        g.drawFittedText(OverlayText::optionHelpText(lastShownOption), strip,
                         juce::Justification::centred, 4, 0.0f);
    }
    if (fade > 0.0f)
        g.fillAll(juce::Colours::black.withAlpha(fade));
}

// Called from paint() with elementLock held, which matters because it writes e.flash. OverlayText
// decides what is shown and where, in fractions of the view; this method scales that to pixels and
// draws caption, value, selector captions, REC mark and lock mark in that order.
void VEXO_OPENGL_FINAL_FX::paintElementOverlay(juce::Graphics& g, int i, NodeViewState& e)
{
    const float W = float(getWidth());
    const float H = float(getHeight());
    OverlayText::ElementState s;
    s.index = i;
    s.visible = model.visible(i);
    s.dragged = dragging.load(std::memory_order_relaxed) && model.activeElement == i;
    s.pressed = pressPending && pressElement == i;
    s.wheeled = wheelIndicatorOn.load(std::memory_order_relaxed) &&
                wheelIndicatorElement.load(std::memory_order_relaxed) == i;
    s.viewAspect = viewAspect.load(std::memory_order_relaxed);
    const OverlayText::ElementOverlay o = OverlayText::elementOverlay(e, s);
    // Each paint of an active element sets the flash back to 1. Once that stops, the tick lowers
    // it by 3.1 a second, so it is gone after about a third of a second.
    if (o.active)
        e.flash = 1.0f;
    const float* place = e.labelPlacement;

    if (o.caption.isNotEmpty())
    {
        g.setFont(OverlayText::font(place[3], o.captionFontHeight * H));
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.drawFittedText(o.caption, rounded(scaled(o.captionBox, W, H)),
                         juce::Justification::centred, 2, 0.0f);
    }
    if (o.valueShown && o.valueText.isNotEmpty())
    {
        // Morph shapes keep the value colour in slot 7, the other kinds in slot 8.
        juce::Colour c = colourOf(e, e.viewKind == DisplayElements::kindMorphShape ? 7 : 8);
        // The flash can stand as high as 3, hence the clamp: from 3 down to 1 the text keeps its
        // full alpha, and at 0.4 it has 40 per cent of it.
        if (e.flash > 0.0f)
            c = c.withMultipliedAlpha(juce::jlimit(0.0f, 1.0f, e.flash));
        g.setFont(OverlayText::font(place[7], o.valueFontHeight * H));
        g.setColour(c);
        g.drawFittedText(o.valueText, rounded(scaled(o.valueBox, W, H)),
                         juce::Justification::centred, 2, 0.0f);
    }
    if (o.drawsTexts && e.viewKind == DisplayElements::kindSwitch)
        paintSelectorCaptions(g, e);

    const juce::Rectangle<float> box(e.x * W, e.y * H, e.w * W, e.h * H);
    if (e.trigger.inputFlag != 0)
    {
        g.setFont(OverlayText::font("Arial Black", "Regular", box.getHeight() * 0.94f));
        g.setColour(juce::Colours::red.withAlpha(0.1f));
        g.drawText("REC", box, juce::Justification::centred, false);
    }

    int style = -1;
    bool editLook = false;
    // Modes below lockEditMode lock by the element's class. The mode equal to it uses the user's
    // own flag for the element, unless the label contains :NOEDIT: in either case. A later match
    // overwrites an earlier one, so the highest matching mode gives the look and the fade.
    for (int m = 0; m < 4; ++m)
    {
        if (!lockModeFlags[m])
            continue;
        if (m < lockEditMode && lockedBy(m, e.lockClass))
        {
            style = m;
            editLook = false;
        }
        else if (m == lockEditMode && userLockFlags[i] &&
                 !juce::String::fromUTF8(e.finalLabel).containsIgnoreCase(":NOEDIT:"))
        {
            style = m;
            editLook = true;
        }
    }
    if (style < 0)
        return;
    // A mode whose flag is off was skipped above, so this fade is visible while a mark comes up;
    // switching the mode off removes the mark at once.
    const float v = lockModeFades[style].load(std::memory_order_relaxed);
    const juce::Colour tint =
        editLook ? juce::Colour(editLockColour).interpolatedWith(juce::Colours::white, 0.12f)
                 : juce::Colour(lockColour).interpolatedWith(juce::Colours::white, 0.22f);
    if (e.viewKind >= DisplayElements::kindKnob && e.viewKind <= DisplayElements::kindKnob + 2)
    {
        // The circle is taken from the width alone and centred in the box, so a tall element still
        // gets a round mark. A width of 100 gives a diameter of 74.6.
        const auto square = box.withSizeKeepingCentre(box.getWidth(), box.getWidth())
                                .reduced(0.127f * box.getWidth());
        g.setColour(tint.withAlpha(0.46f * v));
        g.fillEllipse(square);
        g.setColour(juce::Colours::white.withAlpha(0.65f * v));
        g.drawEllipse(square, 3.0f);
    }
    else
    {
        g.setColour(tint.withAlpha(0.46f * v));
        g.fillRoundedRectangle(box, 0.01f * W);
        g.setColour(juce::Colours::white.withAlpha(0.65f * v));
        g.drawRoundedRectangle(box, 0.01f * W, 3.0f);
    }
    drawPadlock(g, box.getCentre(), 0.055f * H, 0.5f * v);
}

// Lays out the same kind of cell grid as the element's selector and writes one caption into each
// cell that has one. A single switch has no cells to label, and a null layout draws nothing.
void VEXO_OPENGL_FINAL_FX::paintSelectorCaptions(juce::Graphics& g, const NodeViewState& e)
{
    const float W = float(getWidth());
    const float H = float(getHeight());
    const DisplayElements::SelectorGrid grid = DisplayElements::selectorGridOf(e);
    if (grid.singleSwitch())
        return;
    const auto cells = DisplayElements::layoutElementGrid(
        e, grid.columns, grid.rows, grid.extra, e.parameters[DisplayElements::paramMarginX],
        e.parameters[DisplayElements::paramMarginY]);
    if (cells == nullptr)
        return;
    g.setColour(colourOf(e, colourCellCaption));
    for (size_t j = 0; j < cells->size(); ++j)
    {
        const juce::String caption = OverlayText::selectorCellCaption(e.kind, int(j));
        if (caption.isEmpty())
            continue;
        const NodeViewState& c = *(*cells)[j];
        // The font height follows the cell: a cell of 0.05 in a view 600 high with a factor of 1
        // gives 28.5, plus the one pixel that keeps the height above zero for very small cells.
        g.setFont(OverlayText::font(e.parameters[paramCellCaptionFont],
                                    c.h * H * 0.95f * e.parameters[paramCellCaptionSize] + 1.0f));
        g.drawFittedText(caption, rounded({c.x * W, c.y * H, c.w * W, c.h * H}),
                         juce::Justification::centred, 2, 0.0f);
    }
}

// The strip across the top that holds the address. Its height is 0.05 * W / 2.33, so 20 pixels for
// a width of 932. paintAboutBox() places the address and its title band from the same measure, so
// a change here has to be matched there.
juce::Rectangle<float> VEXO_OPENGL_FINAL_FX::aboutLinkArea() const
{
    const float W = float(getWidth());
    const float H = float(getHeight());
    return {0.0f, 0.0f, W, 0.05f * (W / H / aboutAspect) * H};
}

void VEXO_OPENGL_FINAL_FX::paintAboutBox(juce::Graphics& g)
{
    const float W = float(getWidth());
    const float H = float(getHeight());
    const float a = aboutOpacity.load(std::memory_order_relaxed);
    const float F = W / H / aboutAspect;
    const juce::Rectangle<float> T = aboutLinkArea();
    const float hb = 0.0777f * F * H;
    juce::Rectangle<float> B(0.0f, 0.05f * F * H, W, hb);
    const float gap = 0.1f * hb;

    // Squaring makes the ground lag behind the texts: at half opacity it stands at a quarter.
    g.fillAll(juce::Colour(aboutGround).withAlpha(a * a));

    if (const auto* banner = EmbeddedImages::named("PLUGIN_ABOUT_png"))
    {
        const juce::Image img = EmbeddedImages::image(*banner);
        // The picture slides in from the left, starting 7 per cent of the width short of its place
        // and reaching it at full opacity. The scaling that follows multiplies the position too,
        // so these offsets grow by 1.2 as well.
        auto area = juce::Rectangle<float>(0.0f, B.getBottom(), W, H - B.getBottom())
                        .translated(0.88f * hb - (1.0f - std::sqrt(a)) * 0.07f * W, -0.046f * H);
        area = {area.getX() * 1.2f, area.getY() * 1.2f, area.getWidth() * 1.2f,
                area.getHeight() * 1.2f};
        // On closing, the cube makes the picture vanish faster than the texts: at 0.5 it is down
        // to 0.125.
        g.setOpacity(aboutBoxShown ? a : a * a * a);
        g.drawImage(img, area, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop);
    }

    // The title band waits a full width to the right until the opacity passes one half, then
    // slides in: at 0.75 it is still a quarter of the width away, at 1 it is in place.
    const float d = std::pow(juce::jlimit(0.0f, 1.0f, 2.0f * (1.0f - a)), 2.0f) * W;
    g.setColour(juce::Colours::black.withAlpha(0.96f * a));
    g.fillRect(B.expanded(0.0f, gap).translated(d, 0.0f));
    g.setColour(juce::Colours::white.withAlpha(a));
    g.setFont(OverlayText::font("Helvetica", "Bold", hb));
    g.drawFittedText(OverlayText::aboutProductName("QELM Corvane"),
                     rounded(B.translated(0.025f * F * H + d, gap)),
                     juce::Justification::centredLeft, 4, 0.0f);
    const float bandBottom = B.getBottom();
    B.translate(0.0f, hb + gap);

    g.setColour(juce::Colours::black.withAlpha(0.73f * a));
    g.setFont(OverlayText::font("Helvetica", "Regular", 0.37f * hb));
    g.drawFittedText(OverlayText::versionLine(wrapperType), rounded({3 * gap, gap, W, hb}),
                     juce::Justification::topLeft, 4, 0.0f);

    const float link = aboutLinkFade.load(std::memory_order_relaxed);
    // Both ends of the blend have the same alpha, so hovering changes the hue and not the
    // strength.
    g.setColour(juce::Colours::black.withAlpha(0.777f * a)
                    .interpolatedWith(juce::Colour(0xff0000ffu).withAlpha(0.777f * a), link));
    g.setFont(OverlayText::font("Helvetica", "Regular", 0.25f * hb));
    g.drawFittedText(makerAddress, rounded(T.translated(-gap, -1.0f)),
                     juce::Justification::centredRight, 4, 0.0f);

    g.setColour(juce::Colours::black.withAlpha(0.46f * a));
    g.setFont(OverlayText::font("Helvetica", "Italic", 0.17f * hb));
    g.drawFittedText(
        "(c) " + juce::String(juce::Time::getCurrentTime().getYear()) + " QELM. Built with JUCE.",
        rounded({0.17f * W + 1.27f * gap, gap, W, hb}), juce::Justification::topLeft, 4, 0.0f);

    if (const auto* box = EmbeddedImages::named("PLUGIN_3DBOX_jpg"))
    {
        // R is the height left under the title band. The picture takes 70 per cent of it, at most
        // 256 pixels, and is centred in it vertically. It starts flush with the right edge and
        // moves left by 0.3 of its size as the box opens.
        const float R = H - (bandBottom + gap);
        const float s = std::min(0.7f * R, 256.0f);
        const float x = W - s - 0.3f * s * a;
        const float y = (bandBottom + gap + R / 2.0f) - s / 2.0f;
        g.setOpacity(a * a);
        g.drawImage(EmbeddedImages::image(*box), {x, y, s, s},
                    juce::RectanglePlacement::stretchToFit);
    }
}
