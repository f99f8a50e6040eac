// One frame of the curve editor on the render thread: the newest published frame record, then,
// through the eighteen shaders, the grid, the block-select move indicators, the run cursors, the
// start marker, the value bar, the drag trail, the flashes, the block selection, the rubber band,
// the curve segments with their area, the frame of the curve area, the points and their glows.

#include "gui/shapeeditor/VEXO_SG_EDITOR_CURVE_GL.h"

#include "gui/GlUniforms.h"
#include "gui/shapeeditor/CurveEditorShaders.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace juce::gl;
namespace cs = curveshader;

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDarkGrey = 0xFF555555u;
constexpr uint32_t kGrey = 0xFF808080u;
// More glows than this in one frame weaken every glow of the next, to no less than 40 %.
constexpr int kFullGlows = 40;

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

using gluniforms::Rgba;
using gluniforms::rgba;
using gluniforms::Uniforms;

uint32_t mixColour(uint32_t a, uint32_t b, float t)
{
    return juce::Colour(a).interpolatedWith(juce::Colour(b), clamp01(t)).getARGB();
}
} // namespace

// Works out scale and offset from curve fractions to target fractions, with a small correction of
// a pixel or less. With extentX 0.9 and a width of 1000, sx is 0.899 and ox is 0.0505 + 0.001 =
// 0.0515. Sizes are raised to at least 1 so that a view with no size yet cannot divide by zero.
CurveTransform CurveTransform::of(const CurveViewValues& v)
{
    CurveTransform t;
    const float cw = std::max(1.0f, v.curveWidthPx), ch = std::max(1.0f, v.curveHeightPx);
    t.sx = v.extentX - 1.0f / cw;
    t.ox = (1.0f - t.sx) / 2.0f + 1.0f / cw;
    t.sy = v.extentY - 0.5f / ch;
    t.oy = (1.0f - t.sy) / 2.0f - 0.5f / ch;
    return t;
}

// Builds one shader object per slot. The slot number indexes the sources, the names and the cs
// constants alike, so the three must keep the same order.
void VEXO_SG_EDITOR_CURVE_GL::initialise()
{
    for (int slot = 0; slot < cs::count; ++slot)
        shaders[size_t(slot)] = std::make_unique<juce::OpenGLGraphicsContextCustomShader>(
            juce::String(curveEditorShaderSources[slot]));
}

void VEXO_SG_EDITOR_CURVE_GL::shutdown()
{
    for (auto& s : shaders)
        s.reset();
    // New shader objects need a new compile check, so the next drawFrame after another initialise
    // runs it again.
    shadersChecked = false;
}

// Clears first and then leaves early in several cases, so each early return shows a plain cleared
// target and not remains of the last frame. The statistics tell the cases apart: statFrames counts
// all calls, statCleared the held ones, statDrawn those that got through to drawFrame.
void VEXO_SG_EDITOR_CURVE_GL::render()
{
    statFrames.fetch_add(1, std::memory_order_relaxed);
    // The newest published frame is drawn; every older one is freed here.
    const int64_t pending = queue.size();
    // The size is read once, so frames published during the loop wait for the next call and a fast
    // publisher cannot keep the render thread here. If nothing is popped, the last frame is kept
    // and drawn again.
    for (int64_t i = 0; i < pending; ++i)
        if (auto next = queue.pop())
            frame = std::move(next);

    juce::OpenGLHelpers::clear(juce::Colours::black);
    if (cover.load(std::memory_order_relaxed) >= 1.0f || frame == nullptr ||
        frame->view.generatorMode == 4)
        return;

    const int x = displayX.load(std::memory_order_relaxed);
    const int y = displayY.load(std::memory_order_relaxed);
    // Folds the display position into one number to compare. The extra y term tells swapped
    // origins apart: (1920, 0) gives 3686400, (0, 1920) gives 7372800.
    const int key = (x + y) * (x + y) + y * y;
    if (key != displayKey)
        redrawHoldFrames = kRedrawHoldFrames;
    displayKey = key;

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The counter runs down through 0 to -1, so a hold of 3 clears four frames (3, 2, 1, 0). A
    // further change of key during the hold starts it again.
    if (redrawHoldFrames >= 0)
    {
        // After a move to another display the editor waits a few frames before it draws.
        --redrawHoldFrames;
        statCleared.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // drawFrame calls checkCompilation on every slot without a null test, so a single missing
    // shader must stop the frame here.
    for (const auto& s : shaders)
        if (s == nullptr)
        {
            statShadersMissing.store(true, std::memory_order_relaxed);
            return;
        }
    if (juce::OpenGLContext::getCurrentContext() == nullptr || !openGLContext.isActive())
        return;
    drawFrame(*frame);
    // Buffer bindings are state of the context and outlast this call, so both are set back to 0
    // after JUCE's drawing and whatever uses the context next does not inherit them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    statDrawn.fetch_add(1, std::memory_order_relaxed);
}

// Paints back to front, so each numbered step covers the ones before it. Two vertical directions
// are in use: T gives fractions of the target counted from the bottom, while rectangles are pixels
// counted from the top, which is why (1 - y) * H turns up so often.
void VEXO_SG_EDITOR_CURVE_GL::drawFrame(const CurveEditorFrame& record)
{
    const CurveViewValues& v = record.view;
    const float scale = float(openGLContext.getRenderingScale());
    // The size the frame was published at: the component itself is the message thread's.
    const int width = juce::roundToInt(float(v.width) * scale);
    const int height = juce::roundToInt(float(v.height) * scale);
    if (width < 2 || height < 2)
        return;
    std::unique_ptr<juce::LowLevelGraphicsContext> g(
        juce::createOpenGLGraphicsContext(openGLContext, width, height));
    const juce::Rectangle<int> clip = g->getClipBounds();
    const float W = float(clip.getWidth()), H = float(clip.getHeight());
    if (W < 2.0f || H < 2.0f)
        return;
    if (!shadersChecked)
    {
        // JUCE compiles a custom shader at its first fill and draws nothing when that fails:
        // every program is tried once here so that a failure is told, not a blank editor.
        shadersChecked = true;
        int failures = 0;
        for (int slot = 0; slot < cs::count; ++slot)
        {
            // A failed program is only logged and counted; drawing goes on with the others, and
            // its fills simply leave nothing on screen.
            const juce::Result r = shaders[size_t(slot)]->checkCompilation(*g);
            if (r.failed())
            {
                ++failures;
                juce::Logger::writeToLog("Curve editor shader " + juce::String(slot) + " " +
                                         curveEditorShaderNames[slot] +
                                         " failed: " + r.getErrorMessage());
            }
        }
        statShaderFailures.store(failures, std::memory_order_relaxed);
    }

    // The curve area in whole pixels, centred in the target: W = 1000 with extentX 0.9 gives Aw =
    // 900 and Ax = 50.
    const int Aw = juce::roundToInt(W * v.extentX), Ah = juce::roundToInt(H * v.extentY);
    const int Ax = juce::roundToInt((W - float(Aw)) / 2.0f);
    const int Ay = juce::roundToInt((H - float(Ah)) / 2.0f);
    const CurveTransform T = CurveTransform::of(v);
    const float cursorX = T.X(v.dragPoint[0]), cursorY = T.Y(v.dragPoint[1]);
    // The two selection ends may come in either order, depending on the direction of the drag;
    // from here on s0 is the left one.
    const float s0 = std::min(v.selectionStart, v.selectionEnd);
    const float s1 = std::max(v.selectionStart, v.selectionEnd);
    const bool partial = !(s0 == 0.0f && s1 == 1.0f);
    // Half the selection's width, capped so that the handles stop growing on wide selections: a
    // width of 0.02 gives 0.01, and anything from 0.05 up gives 0.025.
    const float halfBlock = std::min(0.05f, s1 - s0) / 2.0f;
    const float phase = v.blockSelect ? 3.05f : 2.5f;
    const float p = v.hoverSelectedFade, b = v.pointModeFade, f = v.blockSelectFade, o = v.openFade;
    float blockBody = v.blockBodyFade, leftHandles = v.leftHandlesFade,
          rightHandles = v.rightHandlesFade;
    // While the selected-hover fade is up, the block's own highlights give way by the same amount:
    // a body fade of 0.8 with p = 0.5 becomes 0.3.
    if (p > 0.0f)
    {
        blockBody = clamp01(blockBody - p);
        leftHandles = clamp01(leftHandles - p);
        rightHandles = clamp01(rightHandles - p);
    }
    const float runCursorX = T.X(clamp01(v.runCursorPhase));

    const auto fill =
        [&](int slot, juce::Rectangle<int> r, const std::function<void(const Uniforms&)>& set)
    {
        // Every shader fill below goes through here. The rectangle is cut to the target first and
        // an empty one is dropped, so callers may pass rectangles that stick out or have no size.
        juce::OpenGLGraphicsContextCustomShader* s = shaders[size_t(slot)].get();
        r = r.getIntersection(clip);
        if (s == nullptr || r.isEmpty())
            return;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The callback refers to locals of this call, so it is valid only during fillRect and is
        // taken off again right after. iResolution is set before the caller's uniforms, which lets
        // a caller replace it, as the grid does.
        s->onShaderActivated = [&](juce::OpenGLShaderProgram& prog)
        {
            const Uniforms u{prog.getProgramID()};
            u.v2("iResolution", W, H);
            set(u);
        };
        s->fillRect(*g, r);
        s->onShaderActivated = nullptr;
    };
    const auto solid = [&](juce::Rectangle<int> r, uint32_t colour, float alpha)
    { fill(cs::fill, r, [&](const Uniforms& u) { u.argb("fillcolor", colour, alpha); }); };
    // Rectangles from fractions of the target's width across the curve area's height.
    const auto columnsOf = [&](float x0, float x1)
    {
        // Rounds outwards so that partly covered pixel columns are included: with W = 1000, 0.2504
        // to 0.3001 becomes columns 250 to 301. The two ends may come in either order.
        const int l = int(std::floor(std::min(x0, x1) * W));
        const int r = int(std::ceil(std::max(x0, x1) * W));
        return juce::Rectangle<int>(l, Ay, std::max(0, r - l), Ah);
    };
    const auto areaColumns = [&](float a, float c) { return columnsOf(T.X(a), T.X(c)); };
    const auto rainbow = [&](juce::Rectangle<int> r, float alpha)
    {
        fill(cs::rainbowFill, r,
             [&](const Uniforms& u)
             {
                 u.f("rectAlpha", alpha);
                 u.v3("color", 1.0f, 1.0f, 1.0f);
                 u.f("gradientcolor", phase);
             });
    };
    const auto frameBars = [&](juce::Rectangle<int> r, float alpha, int extra)
    {
        // The bars lie outside r, so they never cover its content. extra lengthens only the top
        // and bottom bars, half at each end: r 100 wide with extra 4 gives bars 110 wide that
        // start 5 pixels left of r.
        const int t = 3;
        solid({r.getX() - t, r.getY(), t, r.getHeight()}, kWhite, alpha);
        solid({r.getRight(), r.getY(), t, r.getHeight()}, kWhite, alpha);
        solid({r.getX() - t - extra / 2, r.getY() - t, r.getWidth() + 2 * t + extra, t}, kWhite,
              alpha);
        solid({r.getX() - t - extra / 2, r.getBottom(), r.getWidth() + 2 * t + extra, t}, kWhite,
              alpha);
    };
    const auto verticalLine = [&](float atX, uint32_t colour, float alpha, float lineWidth)
    {
        // The shader draws the line itself; the strip only has to be wide enough to hold it and
        // keeps the number of shaded pixels small. W = 1024 gives a band of 4 and a strip of 9
        // columns.
        const int band = juce::roundToInt(W / 256.0f);
        const int cx = juce::roundToInt(atX * W);
        fill(cs::verticalLine, {cx - band, Ay, 2 * band + 1, Ah},
             [&](const Uniforms& u)
             {
                 u.v2("location", atX, 0.5f);
                 u.rgb("color", colour);
                 u.f("linealpha", alpha);
                 u.f("linewidth", lineWidth);
             });
    };
    const auto angledLine = [&](float atX, float atY, float rad, uint32_t colour, float alpha,
                                float lineWidth, juce::Rectangle<int> r)
    {
        fill(cs::angledLine, r,
             [&](const Uniforms& u)
             {
                 u.v2("location", atX, atY);
                 u.rgb("color", colour);
                 u.f("rad", rad);
                 u.f("linealpha", alpha);
                 u.f("linewidth", lineWidth);
             });
    };
    const auto arrows = [&](float px, float py, juce::Rectangle<int> box, float cDist, float notch,
                            float skew, float angle, uint32_t colour, float alpha, float reduce)
    {
        fill(cs::doubleArrow, box,
             [&](const Uniforms& u)
             {
                 u.argb("arrow_color", colour, alpha);
                 u.v2("pos", px, py);
                 u.f("c_dist", cDist);
                 u.f("notchSize", notch);
                 u.f("skew", skew);
                 u.f("reduce", reduce);
                 // The edge softness follows the reduction, so strongly reduced arrows get a wider
                 // soft edge: reduce 4.2 gives 0.031, reduce 1 gives 0.015.
                 u.f("aa", 0.005f * reduce + 0.01f);
                 u.f("angle", angle);
             });
    };
    // Takes y from the bottom, as T gives it, and returns a pixel square from the top. With H =
    // 600, a y of 0.75 and side 100 the square starts at 150 - 50 = 100. Callers holding a y from
    // the top must pass 1 - y.
    const auto squareAt = [&](float fx, float fyFromBottom, float side)
    {
        const int sd = juce::roundToInt(side);
        return juce::Rectangle<int>(juce::roundToInt(fx * W - side / 2.0f),
                                    juce::roundToInt((1.0f - fyFromBottom) * H - side / 2.0f), sd,
                                    sd);
    };
    const juce::Rectangle<int> whole(0, 0, int(W), int(H));

    // 1. Grid.
    const bool pencil = v.editMode >= 1 && v.editMode <= 3;
    // The grid is left out only when analog snap is on without grid snap.
    if (!(v.analogSnap && !v.snapToGrid))
    {
        uint32_t back = v.backgroundColour, off = v.gridColourOff, on = v.gridColourOn;
        if (v.defaultColours)
        {
            back = 0xFF000000u;
            off = kDarkGrey;
            on = kGrey;
        }
        // In pencil modes with snapping off, the grid takes the full "on" colour at once instead
        // of the snap fade, and hreduce goes to 10.
        const bool columnsOnly = pencil && !v.snapToGrid;
        const uint32_t gridColour = columnsOnly ? on : mixColour(off, on, v.snapFade);
        fill(cs::grid, {Ax, Ay, Aw, Ah},
             [&](const Uniforms& u)
             {
                 // Replaces the resolution set by fill: the grid is laid out in the curve area's
                 // own pixels, with ustart giving that area's origin. The counts are held at 1 or
                 // more so that zero never reaches the shader.
                 u.v2("iResolution", float(Aw), float(Ah));
                 u.v2("ustart", float(Ax), float(Ay));
                 u.v2("gridXY", float(std::max(1, v.gridCountX)), float(std::max(1, v.gridCountY)));
                 u.f("pixsize", 1.0f);
                 u.argb("backcolor", back, rgba(back).a);
                 u.argb("gridcolor", gridColour, rgba(gridColour).a);
                 u.f("hreduce", columnsOnly ? 10.0f : 0.0f);
             });
    }
    // Modes from 5 up show at most the grid. glowCount and the segment and glow statistics keep
    // the values of the last full frame.
    if (v.generatorMode >= 5)
        return;

    // 2. Move indicators of block select.
    if (v.blockSelect)
    {
        const float q1 = v.verticalIndicatorFade, q2 = v.horizontalIndicatorFade;
        const float t1 = v.tilt, t2 = v.tiltDisplay;
        // Turns the tilt, given in fractions of the area, into an angle on screen by allowing for
        // the aspect ratio: H / W = 0.5 with tilt 1 gives atan(0.25), about 14 degrees.
        const float a1 = std::atan((H / W) * t1 * 0.5f);
        if (q1 > 0.0f)
        {
            juce::Rectangle<int> r = whole;
            // A practically level line fits in a narrow strip around its height. A tilted one can
            // cross the whole target, so it keeps the full rectangle.
            if (std::abs(a1) < 0.001f)
            {
                const int band = juce::roundToInt(H / 256.0f);
                r = {0, juce::roundToInt((1.0f - cursorY) * H) - band, int(W), 2 * band + 1};
            }
            angledLine(cursorX, cursorY, kPi / 2.0f - a1, v.markerColour, q1, 1.5f, r);
        }
        if (q2 > 0.0f)
            verticalLine(cursorX, v.markerColour, q2, 2.0f);
        if (v.deadZoneLock != 0)
        {
            juce::Rectangle<int> box = squareAt(cursorX, cursorY, H / 6.0f);
            if (q1 > 0.0f)
            {
                // Each arrow pair reads the other direction's fade, so its reduce value rises from
                // 4.2 to 5.4 as the other pair appears.
                arrows(cursorX, cursorY, box, 0.55f, 0.045f, 1.53f,
                       std::atan((H / W) * (t1 + t2) * 0.5f), v.markerColour, q1, 4.2f + 1.2f * q2);
                if (t1 != 0.0f)
                {
                    // The tilt arrow reaches full strength early: a tilt of 0.1 gives k = 0.5, and
                    // 0.2 or more gives 1. Its larger box also stays in use for the horizontal
                    // arrows that follow.
                    const float k = std::min(1.0f, 5.0f * std::abs(t1));
                    box = squareAt(cursorX, cursorY, H / 3.0f);
                    arrows(cursorX, cursorY, box, 0.18f * k + 0.031f, 0.01f, 0.8f, a1 + kPi / 2.0f,
                           kWhite, k, 1.0f);
                }
            }
            if (q2 > 0.0f)
                arrows(cursorX, cursorY, box, 0.55f, 0.045f, 1.53f, kPi / 2.0f, v.markerColour, q2,
                       4.2f + 1.2f * q1);
        }
    }

    // 3. Run cursors.
    const float markerAlpha = rgba(v.markerColour).a;
    if (v.generatorMode == 1 && v.runCursorShown)
        verticalLine(runCursorX, v.markerColour, markerAlpha, 2.0f);
    if (v.generatorMode == 0 && !v.isDynamic)
    {
        // Crosshair at the running position and its value: an angle of half pi gives the level
        // line, 0 the upright one, each filled only in a narrow strip.
        const float rx = T.X(v.runPhase), ry = T.Y(v.runValue);
        const int hb = juce::roundToInt(H / 256.0f), wb = juce::roundToInt(W / 256.0f);
        angledLine(rx, ry, kPi / 2.0f, v.markerColour, markerAlpha, 2.0f,
                   {0, juce::roundToInt((1.0f - ry) * H) - hb, int(W), 2 * hb + 1});
        angledLine(rx, ry, 0.0f, v.markerColour, markerAlpha, 2.0f,
                   {juce::roundToInt(rx * W) - wb, 0, 2 * wb + 1, int(H)});
    }

    // 4. Start marker.
    const float d = record.curve.start;
    if (d != 0.0f || v.blockSelect)
    {
        const bool negative = d < 0.0f;
        // A negative start counts back from the right end: -0.25 is shown at 0.75, and
        // is_negative_blue tells the shader which kind it is.
        const float at = T.X(negative ? d + 1.0f : d);
        const int left = juce::roundToInt(at * W - W / 256.0f);
        const int right = juce::roundToInt(at * W + W / 32.0f);
        // The strip starts close to the target's top edge, above the curve area, and runs down to
        // the area's bottom. The minimum keeps its height from going negative in a very flat area.
        const int top = int(std::min(float(Ay + Ah), 0.005f * float(Aw)));
        fill(cs::triangleMarker, {left, top, right - left, Ay + Ah - top},
             [&](const Uniforms& u)
             {
                 u.f("location", at);
                 u.f("is_negative_blue", negative ? 1.0f : 0.0f);
                 u.f("glow", v.startMarkerDrag ? 1.0f : 1.5f);
                 u.f("alpha", v.blockSelect ? f : 0.35f);
             });
    }

    // 5. Value bar.
    if (v.runCursorShown && (v.generatorMode != 0 || !v.isDynamic))
    {
        const int l = juce::roundToInt(0.996f * W - 0.032f * H), r = juce::roundToInt(0.996f * W);
        // The bar grows upwards from a fixed foot: with Ah = 800 a value of 0.5 puts the top 402
        // pixels below Ay and the foot at 799. At value 0 the top is not above the foot, the
        // rectangle is empty and fill drops it.
        const int t = juce::roundToInt(float(Ay) + (1.0f - v.runBarValue + 0.0025f) * float(Ah));
        const int btm = juce::roundToInt(float(Ay) + 0.999f * float(Ah));
        const juce::Rectangle<int> bar(l, t, r - l, btm - t);
        fill(cs::roundedBox, bar,
             [&](const Uniforms& u)
             {
                 u.v2("location", float(bar.getX()), float(bar.getY()));
                 u.v2("size", float(bar.getWidth()), float(bar.getHeight()));
                 u.f("rectAlpha", 0.2f + 0.18f * v.outsideFade);
                 u.f("radius", 0.007f * H);
                 u.rgb("color", v.runBarColour);
             });
    }

    // 6. Drag trail.
    for (const auto& e : v.dragRing)
        if (e.fade > 0.0f)
            solid({juce::roundToInt(float(Ax) + float(Aw) * e.minimum), Ay,
                   juce::roundToInt(float(Aw) * (e.maximum - e.minimum)), Ah},
                  kWhite, 0.22f * e.fade * (1.0f - b));

    // 7. Flashes.
    if (v.panelHintFade > 0.0f)
        rainbow(s0 != 0.0f || s1 != 0.0f ? areaColumns(s0, s1)
                                         : juce::Rectangle<int>(Ax, Ay, Aw, Ah),
                0.19f * v.panelHintFade);
    if (v.selectionGhostFade > 0.0f)
    {
        const float r = v.selectionGhostFade;
        const juce::Rectangle<int> ghost = areaColumns(v.selectionGhostStart, v.selectionGhostEnd);
        rainbow(ghost, 0.22f * r * (1.0f - b));
        if (ghost.getWidth() >= 1)
            frameBars(ghost, 0.6f * r, 4);
    }
    if (v.zoneZeroFade > 0.0f)
        verticalLine(cursorX, v.markerColour, v.zoneZeroFade, 1.5f);
    if (v.blockDragFade > 0.0f && v.blockDragStart != v.blockDragEnd)
        rainbow(areaColumns(v.blockDragStart, v.blockDragEnd),
                0.22f * v.blockDragFade * (1.0f - b));

    // 8. Block selection.
    if (v.blockSelect && s0 != s1)
    {
        const juce::Rectangle<int> sel = areaColumns(s0, s1);
        rainbow(sel, 0.22f * (1.0f - b) * f);
        frameBars(sel, 0.2f + 0.4f * blockBody, 0);
        // Grip sizes follow the area's height and never fall below one pixel, so the grips stay
        // visible in a small editor.
        const int gw = std::max(Ah / 100, 1), gh = std::max(Ah / 20, 1), gs = std::max(Ah / 150, 1);
        const int inward = std::max(Ah / 15, 1);
        // Draws three grips at the top (repeat) and two at the bottom (expand) outside one edge;
        // dir is -1 for the left edge and 1 for the right. They slide towards the edge as their
        // fade rises: with Ah = 600, inward is 40, so a fade of 0.5 leaves them 0.75 * 40 = 30
        // pixels away.
        const auto grips = [&](int edgeX, int dir, float repeat, float handles, float expand)
        {
            const float e = clamp01(0.7f * repeat + 0.3f * handles);
            const int shiftTop = juce::roundToInt((1.0f - repeat * repeat) * float(inward));
            for (int i = 0; i < 3; ++i)
                solid({edgeX + dir * (shiftTop + i * (gw + gs)) - (dir < 0 ? gw : 0), Ay + gs, gw,
                       gh},
                      kWhite, e);
            const float ex = clamp01(0.7f * expand + 0.3f * handles);
            const int shiftBottom = juce::roundToInt((1.0f - expand * expand) * float(inward));
            for (int i = 0; i < 2; ++i)
                solid({edgeX + dir * (shiftBottom + i * (gw + gs)) - (dir < 0 ? gw : 0),
                       Ay + Ah - gs - gh, gw, gh},
                      kWhite, ex);
        };
        const auto edgeHighlight = [&](int edgeX, float e5)
        {
            // Covers the three columns left of edgeX, which is exactly the left frame bar. The
            // right bar starts at the selection's right edge, so that call passes the edge plus 3.
            solid({edgeX - 3, sel.getY(), 3, sel.getHeight()}, kWhite, e5);
            const float ex = float(edgeX) / W;
            const int bw = juce::roundToInt(H / 6.0f), bh = juce::roundToInt(H / 23.0f);
            arrows(ex, 0.5f, {edgeX - bw / 2, juce::roundToInt(H / 2.0f) - bh / 2, bw, bh}, 0.55f,
                   0.045f, 1.53f, kPi / 2.0f, kWhite, e5, 4.2f + 1.2f * e5);
        };
        // An edge that lies on the end of the curve has no room beyond it, so it gets neither
        // grips nor highlight.
        if (s0 > 0.0f)
        {
            grips(sel.getX(), -1, v.repeatLeftFade, leftHandles, v.expandLeftFade);
            if (leftHandles > 0.0f)
                edgeHighlight(sel.getX(), leftHandles);
        }
        if (s1 < 1.0f)
        {
            grips(sel.getRight(), 1, v.repeatRightFade, rightHandles, v.expandRightFade);
            if (rightHandles > 0.0f)
                edgeHighlight(sel.getRight() + 3, rightHandles);
        }
        if (partial)
        {
            const float centre = T.X((s0 + s1) / 2.0f);
            const float m2 = v.moveBandFade;
            // Equals (1 - p) * (fade + 0.2): the cross shows faintly at 0.2 before any hover and
            // disappears completely when p reaches 1. With p = 0.5 and a fade of 0.6 it is 0.4.
            const float copyT = clamp01((1.0f - p) * v.copyBandFade + 0.2f - 0.2f * p);
            const float copyY = float(Ay) + 0.085f * float(Ah);
            if (copyT > 0.0f)
            {
                const juce::Rectangle<int> box = squareAt(centre, 1.0f - copyY / H, H / 12.0f);
                fill(cs::cross, box,
                     [&](const Uniforms& u)
                     {
                         u.argb("color", kWhite, copyT);
                         u.v2("centerUV", centre, copyY / H);
                         u.f("lengthUV", (0.22f * copyT + 1.0f) * halfBlock);
                         u.f("justvertical", 0.0f);
                         u.f("thick", 0.1f);
                     });
            }
            const auto handleArrows = [&](float yTop, float t)
            {
                // Both conditions leave nothing to draw, and halfBlock is a divisor below, so the
                // test has to come first.
                if (t <= 0.0f || halfBlock <= 0.0f)
                    return;
                // The hover fade enlarges the box in whole steps of two pixels, one on each side,
                // so it stays centred: m2 = 0.6 adds 2 to both width and height.
                const int bw = juce::roundToInt(H * 11.0f / 60.0f) + 2 * int(std::floor(2.0f * m2));
                const int bh = juce::roundToInt(H / 23.0f) + 2 * int(std::floor(3.0f * m2));
                // The ratio 0.05 / halfBlock fits the arrows to the selection: it is 2 for widths
                // of 0.05 and up, and 5 for a width of 0.02, where reduce becomes 12 instead of
                // 4.8.
                arrows(centre, 1.0f - yTop / H,
                       {juce::roundToInt(centre * W) - bw / 2, juce::roundToInt(yTop) - bh / 2, bw,
                        bh},
                       (0.54f * t + 0.9f) / (0.05f / halfBlock), 0.045f, 1.53f, kPi / 2.0f, kWhite,
                       0.7f * t, 2.4f * (0.05f / halfBlock));
            };
            handleArrows(copyY, (1.0f - p) * v.copyBandFade);
            const float moveT = clamp01((1.0f - p) * m2 + 0.2f - 0.2f * p);
            const float moveY = float(Ay) + 0.915f * float(Ah);
            if (moveT > 0.0f)
            {
                const int w = juce::roundToInt(H / 23.0f) + 2 * int(std::floor(2.0f * m2));
                const int h = juce::roundToInt(H / 17.0f) + 2 * int(std::floor(3.0f * m2));
                solid({juce::roundToInt(centre * W) - w / 2, juce::roundToInt(moveY) - h / 2, w, h},
                      kWhite, moveT);
            }
            handleArrows(moveY, (1.0f - p) * m2);
        }
    }

    // 9. Rubber band.
    if (b * v.rubberBandFade > 0.0f)
    {
        // The corners are sorted when the rectangle is built, so the band may be dragged in any
        // direction.
        const float x0 = T.X(v.rubberBand[0]) * W, x1 = T.X(v.rubberBand[2]) * W;
        // The band's y are screen fractions down the curve area (value 1 - y).
        const float y0 = (1.0f - T.Y(1.0f - v.rubberBand[1])) * H;
        const float y1 = (1.0f - T.Y(1.0f - v.rubberBand[3])) * H;
        rainbow(juce::Rectangle<float>::leftTopRightBottom(std::min(x0, x1), std::min(y0, y1),
                                                           std::max(x0, x1), std::max(y0, y1))
                    .toNearestInt(),
                0.22f * b * v.rubberBandFade);
    }

    // 10. Curve segments.
    std::vector<DisplayPoint> points(record.curve.points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        // Works on a copy, because the published record is const and the same frame may be drawn
        // again on the next call.
        copyDisplayPoint(points[i], record.curve.points[i]);
        // Snaps the ends down to steps of one target pixel, so neighbouring segments that share an
        // x also share the step: with W = 1000, 0.2506 becomes 0.250.
        points[i].x0 = std::floor(points[i].x0 * W) / W;
        points[i].x1 = std::floor(points[i].x1 * W) / W;
    }
    if (!points.empty())
        points.back().marks[1] = 1; // the curve's end point
    const uint32_t area = mixColour(v.areaColourOut, v.areaColourIn, f);
    const Rgba line = rgba(v.lineColour);
    float time01 = T.X(v.runPhase);
    float gradient1 = v.areaGradient[0], gradient2 = v.areaGradient[1];
    if (v.generatorMode == 0)
    {
        if (v.isDynamic)
            time01 = std::abs(v.dynamicRunValue) * v.runScale;
        if (v.defaultColours || v.isDynamic)
        {
            gradient1 = 0.5f;
            gradient2 = 0.2f;
            // Past one full run the whole turns are taken off and shown through the gradient
            // instead: 2.3 leaves 0.3 and raises gradient2 to 0.3. The cap of 0.9 is reached at 14
            // turns.
            if (time01 > 1.0f)
            {
                const float n = std::floor(time01);
                time01 -= n;
                gradient2 = std::min(0.9f, 0.2f + 0.05f * n);
            }
        }
    }
    // Far to the left of any column, so the first segment is never pushed aside by a segment
    // before it.
    int previousEnd = -1000000;
    int segments = 0;
    for (auto& pt : points)
    {
        // The end points are transformed in place and before the skip below, since the points and
        // glows use them later without applying T again. controlX and controlY stay in curve
        // coordinates and are transformed where the rings are drawn.
        pt.x0 = T.X(pt.x0);
        pt.x1 = T.X(pt.x1);
        pt.y0 = T.Y(pt.y0);
        pt.y1 = T.Y(pt.y1);
        const int c0 = int(std::floor(pt.x0 * W)), c1 = int(std::floor(pt.x1 * W));
        // A segment within one pixel column and at most 1.5 pixels high would hardly show, so it
        // is skipped. A real jump in the same column goes on and gets a strip two pixels wide.
        if (c0 == c1 && std::abs(pt.y1 - pt.y0) <= 1.5f / float(Ah))
            continue;
        // Limits how far a segment may reach back over the one before it to two pixels. After a
        // jump at column 100, which fills 100 to 102, the next segment may still start at 100.
        const int left = std::max(c0, previousEnd - 2);
        const int wide = c0 == c1 ? c1 - c0 + 2 : c1 - c0;
        const juce::Rectangle<int> r(left, Ay, wide, Ah);
        previousEnd = r.getRight();
        const bool played = v.generatorMode == 0;
        fill(played ? cs::playedSegment : cs::segment, r,
             [&](const Uniforms& u)
             {
                 // The ends use the same whole columns as the rectangle, so the drawn line meets
                 // the strip's edges. cx and cy are passed on without T.
                 u.v2("P1", clamp01(float(c0) / W), clamp01(pt.y0));
                 u.v2("PC", clamp01(pt.cx), clamp01(pt.cy));
                 u.v2("P2", clamp01(float(c1) / W), clamp01(pt.y1));
                 u.f("pencilsizetime", 0.7f);
                 u.f("tailsize", 2.0f);
                 u.f("time01", played ? time01 : runCursorX);
                 u.argb("colorUnder", area, rgba(area).a);
                 u.v3("LineColor", line.r, line.g, line.b);
                 // With the editor fully open the line has its own alpha; as it closes the line
                 // becomes opaque. Alpha 0.4 at o = 0.5 gives 0.7.
                 u.f("linealpha", o * line.a + (1.0f - o));
                 u.f("cage", played ? o : (1.0f - f) * o);
                 u.f("gradient1", gradient1);
                 u.f("gradient2", gradient2);
                 u.f("gradientmult", 1.0f / H);
                 u.f("gradientadd", 0.0f);
                 if (played)
                     u.argb("color_Out", v.backgroundColour, rgba(v.backgroundColour).a);
             });
        ++segments;
    }

    // 11. Frame of the curve area.
    const int t = std::max(1, juce::roundToInt(scale));
    // The four bars lie just outside the area and grow with the display scale; the two
    // single-pixel lines below mark the target's top and bottom edges.
    solid({Ax - t, Ay - t, Aw + 2 * t, t}, kDarkGrey, 1.0f);
    solid({Ax - t, Ay + Ah, Aw + 2 * t, t}, kDarkGrey, 1.0f);
    solid({Ax - t, Ay, t, Ah}, kDarkGrey, 1.0f);
    solid({Ax + Aw, Ay, t, Ah}, kDarkGrey, 1.0f);
    solid({0, 0, int(W), 1}, kDarkGrey, 1.0f);
    solid({0, int(H) - 1, int(W), 1}, kDarkGrey, 1.0f);

    // 12. Points.
    const auto light = [&](float fx, float fyTop, float side, float sel, float alpha)
    {
        fill(cs::point, squareAt(fx, 1.0f - fyTop, side),
             [&](const Uniforms& u)
             {
                 u.v2("location", fx, fyTop);
                 u.f("sel", sel);
                 u.f("alpha", alpha);
             });
    };
    if (o > 0.0f)
    {
        // Half sizes of an idle and a highlighted point, in whole pixels: H = 680 gives 8 and 20,
        // so squares of 16 and 40.
        const float u1 = std::floor(H / 80.0f), U1 = std::floor(H / 34.0f);
        for (size_t i = 0; i < points.size(); ++i)
        {
            const DisplayPoint& pt = points[i];
            const float k = pt.markValues[0];
            light(clamp01(pt.x0), clamp01(1.0f - pt.y0), 2.0f * (k > 0.0f ? U1 : u1),
                  k > 0.0f ? 0.45f * p + k : 0.0f, (1.0f - 0.5f * f + 0.5f * k) * o);
            if (i == 0 && v.shapeLoopFlag)
                light(clamp01(pt.x0 - 0.00864f), clamp01(1.0f - pt.y0), 2.0f * u1, 0.0f, o);
            // Each entry draws only its start, which is also the end of the one before, so the
            // curve's final end needs this extra light. Its highlight is in markValues[2].
            if (i + 1 == points.size())
            {
                const float ke = pt.markValues[2];
                light(clamp01(pt.x1), clamp01(1.0f - pt.y1), 2.0f * (ke > 0.0f ? U1 : u1),
                      ke > 0.0f ? 0.45f * p + ke : 0.0f, o);
            }
        }
        const float ringSide = 2.0f * std::floor(H / 32.0f);
        for (const DisplayPoint& pt : points)
        {
            if (pt.marks[0] == 0)
                continue;
            const float rx = clamp01(T.X(pt.controlX)), ry = clamp01(1.0f - T.Y(pt.controlY));
            fill(cs::ring, squareAt(rx, 1.0f - ry, ringSide),
                 [&](const Uniforms& u)
                 {
                     u.v2("location", rx, ry);
                     // The added 0.4 gives a ring some emphasis even when its mark value is 0.
                     u.f("sel", std::clamp(pt.markValues[1] + 0.4f, 0.0f, 3.0f));
                     u.f("alpha", (1.0f - f) * o);
                 });
        }
    }

    // 13. Glows: each fills the whole target; many weaken all of the next frame's.
    const float strength =
        glowCount <= kFullGlows
            ? 1.0f
            : std::clamp(1.0f - 0.01f * float(glowCount - kFullGlows), 0.4f, 1.0f);
    // Reset only after strength has been taken from the last frame's count: 60 glows give 0.8, and
    // 100 or more give 0.4.
    glowCount = 0;
    const auto glow = [&](float fx, float fyTop, float level)
    {
        fill(cs::noisyGlow, whole,
             [&](const Uniforms& u)
             {
                 u.v2("location", fx, fyTop);
                 u.f("sel", 0.0f);
                 // Squaring makes weak glows fade out faster: a level of 0.5 gives 0.25.
                 u.f("selalpha", level * level * strength);
                 // A fresh random offset for every glow keeps the noise moving from frame to
                 // frame, even while the run cursor stands still.
                 u.f("time", glowNoise.nextFloat() + runCursorX);
             });
    };
    for (size_t i = 0; i < points.size(); ++i)
    {
        const DisplayPoint& pt = points[i];
        if (pt.segmentValues[0] <= 0.0f && pt.segmentValues[1] <= 0.0f)
            continue;
        glow(clamp01(pt.x0), clamp01(1.0f - pt.y0), pt.segmentValues[0]);
        ++glowCount;
        if (i + 1 == points.size())
            glow(clamp01(pt.x1), clamp01(1.0f - pt.y1), pt.segmentValues[1]);
    }
    // These counters stand alone and guard no other data, so relaxed stores are enough. A reader
    // may see values from two different frames.
    statSegments.store(segments, std::memory_order_relaxed);
    statGlows.store(glowCount, std::memory_order_relaxed);
    statGlowStrength.store(strength, std::memory_order_relaxed);
}
