// One frame of the main view, on the render thread under the element lock: the background
// picture, then every shown element by its kind as rectangles filled through the view's shaders,
// then the knob lights, the switch glows and the switch flash.

#include "gui/mainview/MainViewShaders.h"
#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "gui/GlUniforms.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace juce::gl;
namespace ms = mainviewshader;

namespace
{
// Advance per drawn frame; from 0 the clock needs roughly 17,700 frames to reach the wrap.
constexpr float frameClockStep = 0.05641203f;
constexpr float frameClockWrap = 1000.0f;
constexpr float runLineAlpha = 0.68f;
constexpr float runLineWidth = 3.0f;
constexpr float pencilSizeTime = 0.7f;
constexpr float tailSize = 2.0f;
constexpr float glowBackSize = 400.0f;

using gluniforms::Uniforms;

// An element colour as an 8-bit colour, channels 0..1.
struct Rgba
{
    float c[4];
};
// The value is cut to an integer and its low eight bits are kept: 255 gives 1.0, 128 about 0.5,
// and 256 would wrap round to 0.
Rgba colourOf(const NodeViewState& e, int i)
{
    Rgba r{};
    for (int k = 0; k < 4; ++k)
        r.c[k] = float(int(e.colours[i][k]) & 0xff) / 255.0f;
    return r;
}

// The tag passes through TRANS first, so the label must hold the translated text, which is the tag
// itself when no translation exists.
bool nameHas(const NodeViewState& e, const char* tag)
{
    return juce::String::fromUTF8(e.finalLabel).contains(TRANS(tag));
}

// Each side moves by the same number of pixels: a 10 by 10 rectangle grown by 3 becomes 16 by 16,
// starting 3 further left and up.
PixelRect expand(PixelRect r, int by)
{
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

// The right and bottom edges lie just outside the rectangle: edges 10, 5, 14, 8 give 4 by 3
// pixels.
PixelRect fromEdges(int l, int t, int r, int b)
{
    return {l, t, r - l, b - t};
}
} // namespace

// Shapes are filled while the loop runs over the elements, but knobs and switch glows are first
// collected as records in the drawer and filled afterwards, so their light lies over every panel.
// The caller must hold the element lock, since element pointers are used throughout and
// lastFrameStats copies the counts under the same lock.
void VEXO_OPENGL_FINAL_FX::drawFrame()
{
    FrameStats& stats = drawer.stats;
    // Reset before the first return, so a frame that stops early reports zeros and not the counts
    // of the frame before.
    stats = {};
    // Fully faded out, the view is plain black. The return comes before the frame clock is
    // advanced, so the clock stands still meanwhile.
    if (fadeLevel.load(std::memory_order_relaxed) >= 1.0f)
    {
        juce::OpenGLHelpers::clear(juce::Colours::black);
        stats.cleared = true;
        return;
    }
    const float scale = float(openGLContext.getRenderingScale());
    // Without a usable context even a clear is impossible, so cleared stays false here.
    if (scale < 0.1f || juce::OpenGLContext::getCurrentContext() == nullptr ||
        !openGLContext.isActive())
        return;
    if (model.size() > DisplayElements::slotCount)
        return;
    if (model.size() == 0)
    {
        // No list yet, or an empty one: black, never whatever the buffer held.
        juce::OpenGLHelpers::clear(juce::Colours::black);
        stats.cleared = true;
        return;
    }

    // The stored size is in logical units and the frame draws in physical pixels: a width of 600
    // at scale 1.5 becomes 900.
    const int width = juce::roundToInt(float(viewWidth.load(std::memory_order_relaxed)) * scale);
    const int height = juce::roundToInt(float(viewHeight.load(std::memory_order_relaxed)) * scale);
    std::unique_ptr<juce::LowLevelGraphicsContext> g(
        juce::createOpenGLGraphicsContext(openGLContext, width, height));
    const juce::Rectangle<int> clip = g->getClipBounds();
    FrameSize fs;
    fs.W = float(clip.getWidth());
    fs.H = float(clip.getHeight());
    fs.A = viewAspect.load(std::memory_order_relaxed);
    fs.scale = scale;
    // The segment gradients below divide by the element height in pixels, so a view without a real
    // size must stop here.
    if (fs.W < 2.0f || fs.H < 2.0f)
    {
        juce::OpenGLHelpers::clear(juce::Colours::black);
        stats.cleared = true;
        return;
    }
    const float W = fs.W, H = fs.H, A = fs.A;

    glEnable(GL_BLEND);
    // The wrap subtracts instead of resetting, which keeps the remainder: 999.98 steps to about
    // 1000.036 and goes on from 0.036.
    float clock = frameClock.load(std::memory_order_relaxed) + frameClockStep;
    if (clock > frameClockWrap)
        clock -= frameClockWrap;
    frameClock.store(clock, std::memory_order_relaxed);

    // The background picture, stretched over the whole view with the fixed-function pipeline.
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    // White leaves the picture's own colours unchanged where the fixed pipeline multiplies them
    // with the current colour.
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_CLAMP);
    glActiveTexture(GL_TEXTURE0);
    if (texture.getTextureID() != 0)
        texture.bind();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    // Corners from -1 to 1 cover the viewport, so the quad needs no pixel size. It goes first
    // because everything after it is blended on top.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glEnd();

    // Fills r through the shader of slot; set gives the shader its uniforms.
    const auto fill = [&](int slot, PixelRect r, const std::function<void(const Uniforms&)>& set)
    {
        // Callers may pass a rectangle that clipping has emptied, or a slot whose shader is not
        // loaded; both draw nothing.
        juce::OpenGLGraphicsContextCustomShader* s = shaders[size_t(slot)].get();
        if (s == nullptr || r.empty())
            return;
        // Set for every fill, so none depends on the blend state that earlier drawing left behind.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Uniforms can be set only while the program is active, so they go through this callback,
        // which JUCE runs from within fillRect.
        s->onShaderActivated = [&](juce::OpenGLShaderProgram& p)
        {
            const Uniforms u{p.getProgramID()};
            // The whole view is the default resolution. The caller's set runs after it, so the
            // grid and the spectrum can replace it with the size of their own rectangle.
            u.v2("iResolution", W, H);
            set(u);
        };
        s->fillRect(*g, {r.x, r.y, r.w, r.h});
        // The callback refers to locals of this call, so it must not stay in the shader, which
        // outlives them.
        s->onShaderActivated = nullptr;
    };
    const auto clipped = [&](PixelRect r) { return clipToFrame(r, fs); };

    const bool running = audioRunning.load(std::memory_order_relaxed);
    const bool animate = animation.load(std::memory_order_relaxed);
    const int spectrumAt = model.spectrumElement.load(std::memory_order_relaxed);
    int knobCount = 0;
    int glowCount = 0;
    // The knob being dragged, or the one whose drag ended last while its highlight fades.
    const int activeKnob = model.activeElement.load(std::memory_order_relaxed);
    // Compared with the element index together with activeKnob, so the highlight can fade out on a
    // knob after its drag has ended.
    const int fadingKnob = lastActiveElement.load(std::memory_order_relaxed);
    const KnobHighlight highlight{dragLevelA.load(std::memory_order_relaxed),
                                  dragLevelB.load(std::memory_order_relaxed),
                                  finePulseLevel.load(std::memory_order_relaxed)};

    for (int i = 0; i < model.size(); ++i)
    {
        NodeViewState* ep = model.element(i);
        if (ep == nullptr || ep->displayFlag == 0)
            continue;
        NodeViewState& e = *ep;
        const float* p = e.parameters;
        const int kind = e.viewKind;
        // An element that is not visible is not skipped: its spectrum, knob pointer and knob
        // shadow are still drawn, while curves, lights and glows are left out.
        const bool visible = model.visible(i);
        const float x = e.x, y = e.y, w = e.w, h = e.h;
        const PixelRect P = elementPixels(e, fs);
        // Panel, vignette and LCD fills start from this larger rectangle, 3 pixels beyond the
        // element on each side; curves and bars use P.
        const PixelRect E = expand(P, 3);
        // Two separate states: this one picks the alternative colours for panel and curve, while
        // playing gates the bar and the flash of a morph shape.
        const bool elementRunning = e.trigger.inputFlag != 0;
        const bool playing = e.trigger.playing != 0;

        if (kind == DisplayElements::kindShape || kind == DisplayElements::kindMorphShape)
        {
            const DisplayCurve* stored = model.curve(i);
            // Leaves the whole element out, its spectrum included, and does not count it as a
            // shape.
            if (stored == nullptr)
                continue;
            const DisplayCurve curve(*stored);
            ++stats.shapes;

            if (visible)
            {
                const Rgba C1 = colourOf(e, 1), C2 = colourOf(e, 2), C3 = colourOf(e, 3),
                           C4 = colourOf(e, 4), C5 = colourOf(e, 5), C6 = colourOf(e, 6),
                           C10 = colourOf(e, 10), C11 = colourOf(e, 11), C12 = colourOf(e, 12);
                const bool background = DisplayElements::showsBackground(e);

                if (p[6] > 0.0f && background)
                {
                    const Rgba& back = elementRunning ? C10 : C1;
                    // At scale 1 this rounds to 3 and cancels the growth of E, so the panel covers
                    // exactly P. At scale 2 it is 5, and the panel ends 2 pixels inside P.
                    const int inset = juce::roundToInt(2.7f * scale);
                    const PixelRect panel{E.x + inset, E.y + inset, E.w - 2 * inset,
                                          E.h - 2 * inset};
                    // The same parameter is the opacity of the grid, so a grid too faint to see
                    // falls back to the plain fill.
                    if (p[23] > 0.001f)
                        fill(ms::backgroundGrid, panel,
                             [&](const Uniforms& u)
                             {
                                 // Size and origin of the panel replace those of the view, which
                                 // ties the grid to the panel wherever the element stands.
                                 u.v2("iResolution", float(panel.w), float(panel.h));
                                 u.v2("ustart", float(panel.x), float(panel.y));
                                 u.rgb("backcolor", back.c);
                                 u.rgb("gridcolor", C2.c);
                                 u.v2("gridXY", float(e.gridX), float(e.gridY));
                                 u.f("gridalpha", p[23]);
                                 u.f("gradientbottom", 3.0f * p[24]);
                             });
                    else
                        fill(ms::fill, panel,
                             [&](const Uniforms& u)
                             { u.v4("fillcolor", back.c[0], back.c[1], back.c[2], back.c[3]); });
                }

                // The tag suppresses the marker lines and the curve; panel, bar, run line and
                // vignette are still drawn.
                const bool noCurve = nameHas(e, ":NOCURVEDRAW:");
                const float m = noCurve ? 0.0f : valueMarker(kind, e.positions[0], curve);
                const float mx = x + m * w;
                // Counted from the bottom of the view, while y counts from the top. With y 0.2, h
                // 0.5 and position 0.5 this gives 0.3 + 0.25 = 0.55, which the horizontal line
                // below turns back into 0.45 from the top, the middle of the element.
                const float my = noCurve || kind != DisplayElements::kindShape
                                     ? 0.0f
                                     : (1.0f - y - h) + e.positions[1] * h;
                float r = 0.0f;
                // r is meaningful only when this returns true, so later uses of it stand behind
                // runLine.
                const bool runLine = runPosition(curve, r);

                // A plain shape shows its marker by default, a morph shape only when the width
                // parameter is above 0. A fully transparent line colour skips both lines.
                if (!noCurve && (kind == DisplayElements::kindShape || p[27] > 0.0f) &&
                    C6.c[3] > 0.0f)
                {
                    // The filled band is 4 * b wide and centred on the line, leaving the shader
                    // room around it. A parameter of 1 gives a line of 7.1 in a band of 28 pixels;
                    // a parameter of 0 gives 0.1, and the lower limit of 2 keeps the band at 8.
                    const float lw = p[27] * 7.0f + 0.1f;
                    const float b = std::max(2.0f, lw);
                    const auto line = [&](const Uniforms& u)
                    {
                        u.v2("location", mx, my);
                        u.f("linealpha", C6.c[3]);
                        u.f("linewidth", lw);
                        u.rgb("color", C6.c);
                    };
                    fill(ms::verticalLine,
                         clipped({int(mx * W - 2.0f * b), P.y, int(4.0f * b), P.h}), line);
                    // Restricted to plain shapes because my is a real position only for them.
                    if (kind == DisplayElements::kindShape)
                        fill(ms::horizontalLine,
                             clipped({P.x, int((1.0f - my) * H - 2.0f * b), P.w, int(4.0f * b)}),
                             line);
                }

                // A plain shape shows its level bar whenever audio runs, a morph shape only while
                // it is playing as well.
                if ((playing || kind == DisplayElements::kindShape) && running && p[12] > 0.0f)
                {
                    const float F = e.positions[2];
                    // The parameter range 0 to 1 is spread over -0.2 to 1.2 of the width, so the
                    // bar can stand partly outside the element at either end; 0.5 is still 0.5.
                    const float bx = float(P.x) + (p[15] * 1.4f - 0.2f) * float(P.w);
                    // The small addend keeps the bar from having no width at all when the
                    // parameter is 0.
                    const float bw = (p[14] + 0.0001f) * float(P.w);
                    const auto bar = [&](float top, float bh)
                    {
                        // The pixel rectangle is rounded up and grown by 2 so that it does not cut
                        // the box, whose exact position and size go to the shader as floats.
                        fill(ms::roundedBox,
                             clipped(expand(
                                 {int(bx), int(top), int(std::ceil(bw)), int(std::ceil(bh))}, 2)),
                             [&](const Uniforms& u)
                             {
                                 u.v2("location", bx, top);
                                 u.v2("size", bw, bh);
                                 u.f("rectAlpha", p[12]);
                                 u.f("radius", p[13] * bw);
                                 u.rgb("color", C5.c);
                             });
                    };
                    // A bipolar level grows from the middle. In an element 200 pixels high, 0.75
                    // gives a bar of 50 pixels upward and 0.25 one of 50 downward.
                    if (DisplayElements::isBipolarElement(e))
                    {
                        const float centre = float(P.y) + float(P.h) * 0.5f;
                        if (F > 0.5f)
                        {
                            const float bh = (F - 0.5f) * float(P.h);
                            bar(std::min(centre, centre - bh), bh);
                        }
                        else
                            bar(centre, std::max(0.0f, (0.5f - F) * float(P.h)));
                        // A faint line, 2 pixels high, marks the centre even when the level is 0.5
                        // and the bar has no height.
                        fill(ms::fill, clipped({int(bx), int(centre), int(std::ceil(bw)), 2}),
                             [&](const Uniforms& u)
                             { u.v4("fillcolor", C5.c[0], C5.c[1], C5.c[2], 0.17f); });
                    }
                    else if (F > 0.01f)
                        bar(float(P.y + P.h) - F * float(P.h), F * float(P.h));
                }

                if (runLine)
                {
                    const float rx = x + r * w;
                    // Twelve pixels centred on the line, which leaves space on both sides of its
                    // width of 3.
                    fill(ms::verticalLine, clipped({int(rx * W - 6.0f), P.y, 12, P.h}),
                         [&](const Uniforms& u)
                         {
                             u.v2("location", rx, 0.5f);
                             u.f("linealpha", runLineAlpha);
                             u.f("linewidth", runLineWidth);
                             u.v3("color", 1.0f, 165.0f / 255.0f, 0.0f);
                         });
                }

                if (!noCurve)
                {
                    // Declared outside the loop so that one value goes through the clipSegment
                    // calls in point order. It starts at -1, before any segment.
                    int previousEnd = -1;
                    const bool morph = kind == DisplayElements::kindMorphShape;
                    const bool flashes = playing && running && DisplayElements::showsFlash(e);
                    // The small lead lets a marker that sits exactly on a segment's start pass the
                    // comparison below despite rounding. Past the end it wraps: 0.9999 becomes
                    // 0.0001.
                    float vFlash = e.positions[0] + 0.0002f;
                    if (vFlash >= 1.0f)
                        vFlash -= 1.0f;
                    for (const DisplayPoint& pt : curve.points)
                    {
                        const SegmentFill s = clipSegment(pt, x, y, w, h, fs, previousEnd);
                        // A segment that clipping rejects is neither filled nor counted.
                        if (!s.drawn)
                            continue;
                        ++stats.segments;
                        // Uniforms that both curve styles share; each style adds its colours and
                        // line settings after them.
                        const auto geometry = [&](const Uniforms& u)
                        {
                            u.v2("P1", s.P1[0], s.P1[1]);
                            u.v2("PC", s.PC[0], s.PC[1]);
                            u.v2("P2", s.P2[0], s.P2[1]);
                            u.f("gradient1", p[18]);
                            u.f("gradient2", p[19]);
                            // One over the element height in pixels: h 0.5 in a view 400 high
                            // gives 1/200.
                            u.f("gradientmult", 1.0f / (h * H));
                            u.f("gradientadd", y * H);
                        };
                        // Y0 and Y1 count from the bottom and are flipped here, and min and max
                        // make the order independent of slope: 0.2 and 0.7 give top 0.3 and bottom
                        // 0.8.
                        const float top = std::min(1.0f - s.Y0, 1.0f - s.Y1);
                        const float bottom = std::max(1.0f - s.Y0, 1.0f - s.Y1);
                        if (!morph)
                        {
                            // The opacity of colour 3 selects the shader. The trail needs the full
                            // height of the element; the bare line needs just the rows it crosses
                            // plus one pixel above and below, so 0.3 to 0.8 of 100 rows becomes 29
                            // to 81.
                            const bool trail = C3.c[3] > 0.0f;
                            const PixelRect rect =
                                trail ? PixelRect{s.left, P.y, s.right - s.left, P.h}
                                      : fromEdges(s.left, P.y + int(top * float(P.h)) - 1, s.right,
                                                  P.y + int(bottom * float(P.h)) + 1);
                            fill(trail ? ms::trailSegment : ms::pencilSegment, clipped(rect),
                                 [&](const Uniforms& u)
                                 {
                                     geometry(u);
                                     u.v4("colorUnder", C3.c[0], C3.c[1], C3.c[2], C3.c[3]);
                                     u.v4("color_Out", C12.c[0], C12.c[1], C12.c[2], C12.c[3]);
                                     u.rgb("LineColor", C4.c);
                                     u.f("linealpha", C4.c[3]);
                                     // The marker's position across the whole view, not within the
                                     // element.
                                     u.f("time01", mx);
                                     u.f("pencilsizetime", pencilSizeTime);
                                     u.f("tailsize", tailSize);
                                 });
                        }
                        else
                        {
                            float f = 0.0f;
                            // The flash starts at 0.8 when the marker enters the segment and is
                            // gone a quarter of the element later: 0.125 past the start gives 0.4.
                            // Segments the marker has not reached stay at 0.
                            if (flashes && vFlash >= pt.x0)
                                f = 0.8f * juce::jlimit(0.0f, 1.0f, 1.0f - 4.0f * (vFlash - pt.x0));
                            const Rgba& under = elementRunning ? C11 : C3;
                            // While the element runs, the line drops to half its opacity, so a
                            // flash stands out more strongly against it.
                            const float baseAlpha = elementRunning ? C4.c[3] * 0.5f : C4.c[3];
                            // Reaches from 3 pixels above the curve down to the bottom of the
                            // element, because this style also fills the area under the line.
                            const PixelRect rect = fromEdges(
                                s.left, P.y + int(top * float(P.h)) - 3, s.right, P.y + P.h);
                            fill(ms::areaSegment, clipped(rect),
                                 [&](const Uniforms& u)
                                 {
                                     geometry(u);
                                     u.v4("colorUnder", under.c[0], under.c[1], under.c[2],
                                          under.c[3]);
                                     // Moves each channel toward white by the flash: 0.5 at a
                                     // flash of 0.4 becomes 0.7.
                                     u.v3("LineColor", C4.c[0] + (1.0f - C4.c[0]) * f,
                                          C4.c[1] + (1.0f - C4.c[1]) * f,
                                          C4.c[2] + (1.0f - C4.c[2]) * f);
                                     // The line grows with the display scale and slightly with the
                                     // flash: parameter 1 at scale 2 without a flash gives 6.5.
                                     u.f("psize", (p[26] * 3.0f + 0.25f) * scale + f);
                                     // Takes the stronger of the two, so a flash shows even on a
                                     // line that is otherwise transparent.
                                     u.f("linealpha", std::max(f, baseAlpha));
                                 });
                        }
                    }
                }

                // The height test guards the division by E.h in the next step.
                if (p[20] > 0.0f && background && p[25] > 0.0f && E.h > 0)
                {
                    // The side margin is scaled by the aspect so the inner box keeps the element's
                    // proportions. For 400 by 200 pixels and a parameter of 0.5 the margins are 30
                    // and 15, leaving 340 by 170.
                    const float sx = 30.0f * p[22] * float(E.w) / float(E.h);
                    const float sy = 30.0f * p[22];
                    const float jx = float(E.x) + sx, jy = float(E.y) + sy;
                    const float jw = float(E.w) - 2.0f * sx, jh = float(E.h) - 2.0f * sy;
                    const auto vignette = [&](const Uniforms& u)
                    {
                        u.v2("location", jx, jy);
                        u.v2("size", jw, jh);
                        // The strength follows the width of the view and is capped: 0.5 gives 0.5
                        // at 1000 pixels and reaches 1 from 2000 on.
                        u.f("vignette", juce::jlimit(0.0f, 1.0f, W * p[20] * 0.001f));
                        u.f("vignetteAlpha", 1.0f - p[21]);
                    };
                    // At exactly 1 the whole rectangle is filled at once; any other value leaves a
                    // centred hole and fills four strips around it.
                    if (p[25] == 1.0f)
                        fill(ms::vignette, clipped(E), vignette);
                    else
                    {
                        // A width of 360 and a parameter of 0.5 give a hole 100 pixels wide before
                        // the strips reach 3 pixels into it.
                        const int bw = int(p[25] * float(E.w) / 1.8f);
                        const int bh = int(p[25] * float(E.h) / 1.8f);
                        const int bl = E.x + (E.w - bw) / 2, bt = E.y + (E.h - bh) / 2;
                        const int top = bt + 3, bottom = bt + bh - 3;
                        // The top and bottom strips take the full width and the side strips just
                        // the rows between them. With a hole more than 6 pixels high they meet
                        // without overlapping, so no pixel is blended twice.
                        fill(ms::vignette, clipped(fromEdges(E.x, E.y, E.x + E.w, top)), vignette);
                        fill(ms::vignette, clipped(fromEdges(E.x, bottom, E.x + E.w, E.y + E.h)),
                             vignette);
                        fill(ms::vignette, clipped(fromEdges(bl + bw - 3, top, E.x + E.w, bottom)),
                             vignette);
                        fill(ms::vignette, clipped(fromEdges(E.x, top, bl + 3, bottom)), vignette);
                    }
                }

                // Comes after the curve and the vignette because it covers the finished element.
                // Below scale 1 it is left out.
                if (animate && p[34] > 0.0f && scale >= 1.0f)
                    fill(ms::lcd, clipped(E),
                         [&](const Uniforms& u)
                         {
                             u.f("rparam1", p[34]);
                             u.f("rparam2", p[35] * scale);
                         });
            }

            // Stands outside the test for visible on purpose of its two layouts: over the whole
            // element when that is hidden, and as a small inset in its top left corner when it is
            // shown.
            if (i == spectrumAt && waveform.load(std::memory_order_relaxed))
            {
                PixelRect rect = P;
                float baseWidth = 1.6f;
                float alpha = 0.43f;
                if (visible)
                {
                    // In an element 1000 pixels wide the inset is 127 wide and starts 12 pixels
                    // from the left edge.
                    const float bw = 0.127f * float(P.w), bh = 0.17f * float(P.h);
                    rect = {int(float(P.x) + bw * 0.1f), int(float(P.y) + bh * 0.1f), int(bw),
                            int(bh)};
                    baseWidth = 1.27f;
                    alpha = 0.4f;
                }
                float bands[spectrumBands];
                float sum = 0.0f;
                for (int k = 0; k < spectrumBands; ++k)
                {
                    const float b = spectrum[k].load(std::memory_order_relaxed);
                    bands[k] = b * 0.6f;
                    // The sum takes the unscaled bands; it serves only to tell silence from sound.
                    sum += b;
                }
                const bool held = freezeFlag.load(std::memory_order_relaxed);
                // A held spectrum gets the fixed time stored when the freeze began and so stands
                // still; otherwise the time follows the frame clock at half speed.
                const float time =
                    held ? freezeStart.load(std::memory_order_relaxed) : clock * 0.5f;
                // Holding silence does not count as a freeze: the bands must add up to at least
                // 0.00001.
                const float freeze = held && sum >= 0.00001f ? 1.0f : 0.0f;
                const float desktop = scale > 1.0f ? 1.0f : 0.5f;
                if (scale <= 1.0f)
                    baseWidth *= 0.333f;
                // Dividing by the scale makes the width depend on the logical height, not on pixel
                // density. A shown element in a view 800 pixels high at scale 2 gets 1.27 * 0.71 *
                // 800 / 600, about 1.2.
                const float lineWidth = baseWidth * 0.71f * H / (scale * 300.0f);
                const PixelRect target = clipped(rect);
                stats.spectrum = !target.empty();
                fill(ms::spectrumLine, target,
                     [&](const Uniforms& u)
                     {
                         // Size and origin come from the unclipped rectangle, so a spectrum cut
                         // off by the view's edge keeps its shape.
                         u.v2("iResolution", float(rect.w), float(rect.h));
                         u.v2("location", float(rect.x), float(rect.y));
                         u.f("iTime", time);
                         u.f("invps", 1.0f / float(std::max(1, std::min(rect.w, rect.h))));
                         u.f("desktopsc", desktop);
                         u.f("freeze", freeze);
                         u.f("linewidth", lineWidth);
                         u.fv("fft_band", bands, spectrumBands);
                         u.v4("color", 1.0f, 1.0f, 1.0f, alpha);
                     });
            }
        }
        else if (kind >= DisplayElements::kindKnob && kind <= DisplayElements::kindKnob + 2)
        {
            // Knobs beyond the drawer's capacity are left out; the elements after them are still
            // handled.
            if (knobCount >= int(drawer.knobs.size()))
                continue;
            // Records are allocated on first use and overwritten in later frames, so a running
            // view stops allocating once it has shown its largest number of knobs.
            auto& slot = drawer.knobs[size_t(knobCount++)];
            if (slot == nullptr)
                slot = std::make_unique<KnobDrawRecord>();
            *slot = makeKnobRecord(e, visible, i == activeKnob || i == fadingKnob, highlight, fs);
            if ((*slot).v[KnobDrawRecord::radiusCursor] > 0.0f)
                ++stats.highlightedKnobs;
        }
        else if (kind == DisplayElements::kindSwitch)
        {
            const float* C1 = e.colours[1];
            const float* C2 = e.colours[2];
            const float* C5 = e.colours[5];
            const DisplayElements::SelectorGrid grid = DisplayElements::selectorGridOf(e);
            const int columns = grid.columns, rows = grid.rows, extra = grid.extra;
            // The glow box of one cell (x, y, w, h with aspect a) at a level.
            const auto glowCell =
                [&](const NodeViewState& c, float a, float level, const float* light)
            {
                const float P12 = level != 0.0f ? p[12] : p[21];
                // The knob square of the cell in pixels, then as wide as the cell, centred.
                const float left = c.x + c.w / 2.0f - (c.h / 2.0f) / a;
                PixelRect box = clipped(fromEdges(int(left * W), int(c.y * H),
                                                  int((left + c.h / a) * W), int((c.y + c.h) * H)));
                // Width in pixels derived from the height: 40 pixels high, aspect 2 and a cell of
                // 0.1 by 0.1 give 80. The lower limit on c.h prevents a division by zero.
                const int bw = int(float(box.h) * a * c.w / std::max(c.h, 1e-6f));
                const int cx = int((c.x + c.w / 2.0f) * W);
                box = {cx - bw / 2, box.y, bw, box.h};
                // The fourth power keeps the margin small until the parameter nears 1: a box 50
                // wide grows by 6 pixels at 0.5 and by 100 at 1.
                const int grow = int(2.0f * float(box.w) * P12 * P12 * P12 * P12);
                const PixelRect rect = clipped(expand(box, grow));
                // A dark cell uses up no record, and once the array is full further glows are
                // dropped.
                if (level <= 0.0f || glowCount >= int(drawer.glows.size()))
                    return;
                auto& g2 = drawer.glows[size_t(glowCount++)];
                if (g2 == nullptr)
                    g2 = std::make_unique<GlowDrawRecord>();
                *g2 = makeGlowRecord(c.x, c.y, c.w, c.h, a, e, light, C5, level, rect);
            };
            if (grid.singleSwitch())
            {
                // A lone switch glows as strongly as its position says, and a hidden one not at
                // all.
                float level = visible ? e.positions[0] : 0.0f;
                // The auto-record value takes over only when the switch is fully on; at any other
                // level its own position counts.
                if (i == model.autoRecordElement.load(std::memory_order_relaxed) && level == 1.0f)
                    level = model.autoRecordValue.load(std::memory_order_relaxed);
                glowCell(e, A, level, C1);
            }
            else if (auto cells = DisplayElements::layoutElementGrid(
                         e, columns, rows, extra, p[DisplayElements::paramMarginX],
                         p[DisplayElements::paramMarginY]))
            {
                // The position is turned into one cell index, so at most one cell of the grid
                // lights up. The range test below also covers a grid without cells.
                const int selected = quantizeChoiceIndex(e.positions[0], int(cells->size()));
                if (visible && selected >= 0 && selected < int(cells->size()))
                    glowCell(*(*cells)[size_t(selected)], e.aspect, 1.0f,
                             p[11] > 0.5f && selected == 0 ? C2 : C1);
            }
        }
    }

    // Works from the records alone, in the order light, pointer, shadow.
    for (int k = 0; k < knobCount; ++k)
    {
        const float* v = drawer.knobs[size_t(k)]->v;
        using K = KnobDrawRecord;
        // Rectangles lie in the record as four consecutive floats, x, y, width and height, from
        // the given index on.
        const auto rectAt = [v](int at) {
            return PixelRect{int(v[at]), int(v[at + 1]), int(v[at + 2]), int(v[at + 3])};
        };
        const bool shown = v[K::visible] > 0.5f;
        // With animation switched off, only knobs marked as always lit keep their light.
        if (shown && (animate || v[K::lightAlways] > 0.5f))
        {
            juce::Random& random = juce::Random::getSystemRandom();
            // Drawn anew for each knob in each frame, so the noise in the light keeps changing.
            const float n0 = random.nextFloat(), n1 = random.nextFloat();
            fill(ms::knobLight, clipped(rectAt(K::lightRect)),
                 [&](const Uniforms& u)
                 {
                     u.v2("xypos", v[K::centreX], v[K::centreY]);
                     u.f("zoom", v[K::zoom]);
                     u.f("black", v[K::black]);
                     u.f("rparam7", v[K::rparam7]);
                     u.f("rparam8", v[K::rparam8]);
                     u.f("lightshadow", v[K::lightShadow]);
                     u.f("VALUE01", v[K::value]);
                     u.f("NUMPARTICLES", v[K::particles]);
                     u.f("RADIUS", v[K::radius]);
                     u.f("RADIUSCURSOR", v[K::radiusCursor]);
                     u.f("GLOW", v[K::glow]);
                     u.f("GAMMA", v[K::gamma]);
                     u.f("TONEMAPPING", v[K::toneMapping]);
                     u.f("KNREFLECT", v[K::reflect]);
                     u.f("ONELIGHT", v[K::oneLight]);
                     u.f("BILIGHT", v[K::biLight]);
                     u.f("LIGHTSIZE", v[K::lightSize]);
                     u.v2("noiserandom", n0, n1);
                     u.rgb("UnderColor", v + K::underColour);
                     u.rgb("GlowColor", v + K::glowColour);
                 });
        }
        {
            const PixelRect base = rectAt(K::pointerRect);
            const float side = v[K::width] + 2.0f * (0.118f * v[K::width] * W);
            const float angle = v[K::angle];
            // Moves the centre of the pointer's square 0.64 of its side away from the knob's
            // centre, in the direction of the angle. Angle 0 points straight up, and a quarter
            // turn in the positive sense points left.
            const float cx = float(base.x) + float(base.w) * 0.5f -
                             0.64f * side * std::cos(juce::MathConstants<float>::halfPi - angle);
            const float cy = float(base.y) + float(base.h) * 0.5f -
                             0.64f * side * std::sin(juce::MathConstants<float>::halfPi - angle);
            // Fills just the square around the pointer, not the whole knob, and does so for hidden
            // knobs too.
            fill(ms::knobPointer,
                 clipped({int(cx - side * 0.5f), int(cy - side * 0.5f), int(side), int(side)}),
                 [&](const Uniforms& u)
                 {
                     u.v2("xypos", v[K::centreX], v[K::centreY]);
                     u.f("zoom", v[K::pointerScale] * v[K::zoom]);
                     u.f("rparam7", v[K::rparam7]);
                     u.f("rparamC", v[K::rparamC]);
                     u.f("rparamD", v[K::rparamD]);
                     u.f("rparamE", v[K::rparamE]);
                     u.f("av", angle);
                     u.rgb("LineColor", v + K::lineColour);
                 });
        }
        // The shadow belongs to knobs that are not shown and therefore have no light.
        if (!shown)
            fill(ms::knobShadow, clipped(rectAt(K::shadowRect)),
                 [&](const Uniforms& u)
                 {
                     u.v2("xypos", v[K::shadowCentre], v[K::shadowCentre + 1]);
                     // An amount of 1 gives -2, 0.5 gives -52 and 0 gives -102.
                     u.f("rparam8", -2.0f - (1.0f - v[K::shadowAmount]) * 100.0f);
                     u.f("zoom", v[K::shadowZoom]);
                     u.f("alphashadow", v[K::shadowAlpha]);
                 });
    }
    stats.knobs = knobCount;

    // Runs after the knobs, so the switch glows lie over them.
    for (int k = 0; k < glowCount; ++k)
    {
        const float* v = drawer.glows[size_t(k)]->v;
        using G = GlowDrawRecord;
        fill(ms::glowBox,
             clipped(
                 {int(v[G::rect]), int(v[G::rect + 1]), int(v[G::rect + 2]), int(v[G::rect + 3])}),
             [&](const Uniforms& u)
             {
                 u.v2("xypos", v[G::centreX], v[G::centreY]);
                 u.rgb("lightcolor", v + G::light);
                 u.v3("backglowcolor", 0.0f, 0.0f, 0.0f);
                 u.f("zoomx", v[G::zoomX]);
                 u.f("zoomy", v[G::zoomY]);
                 u.f("round", v[G::round]);
                 u.f("glowsize", glowBackSize);
                 u.f("mainalpha", v[G::alpha]);
             });
    }
    stats.glows = glowCount;

    // Trail sparks: a point light on each of the two run points of every running shape whose
    // transport plays, flaring on every fourth frame.
    drawer.sparkPhase = (drawer.sparkPhase + 1) % 4;
    int sparks = 0;
    if (running)
        for (int i = 0; i < model.size(); ++i)
        {
            NodeViewState* ep = model.element(i);
            // Unlike the main loop, this one passes over elements that are not visible.
            if (ep == nullptr || ep->displayFlag == 0 || !model.visible(i) ||
                ep->viewKind != DisplayElements::kindMorphShape || ep->trigger.playing == 0 ||
                !DisplayElements::showsTrail(*ep))
                continue;
            juce::Random& random = juce::Random::getSystemRandom();
            for (int k = 1; k <= 2; ++k)
            {
                // Visits both run points once, and the slot's parity sets the order: slot 0 gives
                // 1 then 0, slot 1 gives 0 then 1. The point matching the slot is thus drawn last,
                // on top.
                const int j = (k + ep->trigger.slot) & 1;
                // The phase is shared by all shapes, so their sparks flare in the same frame.
                const SparkFill spark =
                    makeSpark(*ep, j, drawer.sparkPhase == 0, random.nextFloat(), fs);
                if (!spark.drawn)
                    continue;
                ++sparks;
                const float time = random.nextFloat() * 100.0f;
                fill(ms::pointGlow, spark.rect,
                     [&](const Uniforms& u)
                     {
                         u.v2("location", spark.x, spark.y);
                         u.f("time", time);
                         u.f("selalpha", 0.4f);
                         u.f("glowsize", 0.01f);
                         u.f("pointsize", spark.pointSize);
                     });
            }
        }
    stats.sparks = sparks;

    const float flash = model.switchFlash.level.load(std::memory_order_relaxed);
    // The level multiplies the opacity of both boxes, so at 0 there is nothing to draw.
    if (flash > 0.0f)
    {
        const auto& sf = model.switchFlash;
        // b holds six values: left, top, width and height as fractions of the view, then the
        // rounding and the opacity.
        const auto flashBox = [&](const float* b)
        {
            // Left 0.25 and width 0.5 in a view 800 wide give pixels 200 to 600, grown to 198 to
            // 602.
            const PixelRect rect = clipped(expand(
                fromEdges(juce::roundToInt(b[0] * W), juce::roundToInt(b[1] * H),
                          juce::roundToInt((b[0] + b[2]) * W), juce::roundToInt((b[1] + b[3]) * H)),
                2));
            fill(ms::glowBox, rect,
                 [&](const Uniforms& u)
                 {
                     // Horizontal values are multiplied by the aspect, so both axes are in units
                     // of the view height. With aspect 2, left 0.25 and width 0.5 the centre is at
                     // 1.0, the middle of a view 2 units wide.
                     u.v2("xypos", A * b[0] + A * b[2] / 2.0f, b[1] + b[3] / 2.0f);
                     u.f("zoomx", A * b[2] / 2.0f);
                     u.f("zoomy", b[3] / 2.0f);
                     u.f("round", b[4]);
                     u.f("mainalpha", b[5] * flash);
                     u.rgb("lightcolor", sf.colour);
                     u.v3("backglowcolor", 0.0f, 0.0f, 0.0f);
                     u.f("glowsize", glowBackSize);
                 });
        };
        // The six values of the second box begin at index 1 of box2, hence the offset. It is drawn
        // first, so the main box lies over it where they meet.
        if (sf.secondBox)
            flashBox(sf.box2 + 1);
        flashBox(sf.box);
    }
}
