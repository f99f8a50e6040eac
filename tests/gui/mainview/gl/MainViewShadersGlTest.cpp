// The main view's shaders in a real context of JUCE's default version (Mesa's llvmpipe under
// Xvfb): every program compiles and links, and the drawn ones draw what they should.

#include "gui/mainview/MainViewShaders.h"
#include "tests/gui/mainview/gl/GlFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace juce::gl;
using namespace gltest;

namespace
{

// Hands the main view's shader sources and names to ShaderFixture, which brings the window and the
// draw and link helpers. The tests pick a program by its mainviewshader index, so both tables have
// to stay in the order of those indexes.
class MainViewShaders : public ShaderFixture
{
protected:
    MainViewShaders()
        : ShaderFixture(mainViewShaderSources, mainViewShaderNames, mainviewshader::count)
    {
    }
};

TEST_F(MainViewShaders, EveryProgramCompilesAndLinksInTheViewsContext)
{
    // The fixture was built with mainviewshader::count as its length. Were the table to hold
    // another number of sources, the link check below would miss some or look for ones that are
    // not there, so the test stops here.
    ASSERT_EQ(mainViewShaderFileCount, mainviewshader::count);
    std::string version;
    // glGetString needs a current GL context, so the string is read inside run() and copied into a
    // std::string for printing afterwards.
    ASSERT_TRUE(window.run([&](juce::OpenGLContext&)
                           { version = reinterpret_cast<const char*>(glGetString(GL_VERSION)); }));
    expectEveryProgramLinks();
    std::cout << "OpenGL " << version << "\n";
}

TEST_F(MainViewShaders, TheSpectrumLineOfSilenceIsTheMiddleLineAndAHeldOneHasAHalo)
{
    // Draws the line with all bands at zero. Time, width and colour are fixed, so two results can
    // differ by the freeze value alone.
    const auto spectrum = [&](float freeze)
    {
        return draw(mainviewshader::spectrumLine,
                    [freeze](GLuint p)
                    {
                        set2(p, "location", 0.0f, 0.0f);
                        set1(p, "iTime", 3.0f);
                        // One over the target's height, the size of a pixel when the whole height
                        // counts as 1.
                        set1(p, "invps", 1.0f / float(H));
                        set1(p, "desktopsc", 1.0f);
                        set1(p, "freeze", freeze);
                        set1(p, "linewidth", 1.0f);
                        // Silence is 32 zeros. glUniform1fv reads as many floats as its count
                        // says, so the array must hold at least 32.
                        const float bands[32] = {};
                        glUniform1fv(glGetUniformLocation(p, "fft_band"), 32, bands);
                        set4(p, "color", 1.0f, 1.0f, 1.0f, 1.0f);
                    });
    };
    const Pixels line = spectrum(0.0f);
    // Both borders and the centre are sampled, so a line that bends or stops short of a side
    // fails. Six rows off the middle must already be dark, which keeps the line thin.
    for (int x : {0, W / 2, W - 1})
    {
        EXPECT_GT(line.red(x, H / 2), 200) << x;
        EXPECT_LT(line.red(x, H / 2 - 6), 10) << x;
        EXPECT_LT(line.red(x, 2), 10) << x;
    }
    const Pixels held = spectrum(1.0f);
    // This pixel was below 10 without freeze. Held, it must gain more than 20 yet stay under
    // 127.5, so the halo shows but remains weaker than the line.
    EXPECT_GT(held.red(W / 2, H / 2 - 6), line.red(W / 2, H / 2 - 6) + 20) << "the halo";
    EXPECT_LT(held.red(W / 2, H / 2 - 6), 0.5 * 255) << "at most 46 % more";
}

TEST_F(MainViewShaders, AOneByOneGridDrawsOnlyTheLeftAndTopEdges)
{
    // With gridXY at 1 by 1 a single cell fills the window, and a line is drawn at a cell's start,
    // here column 0 and row 0. The dark pixel at W - 3 shows that no closing line appears on the
    // right.
    const Pixels p = draw(mainviewshader::backgroundGrid,
                          [](GLuint id)
                          {
                              set2(id, "iResolution", float(W), float(H));
                              set2(id, "ustart", 0.0f, 0.0f);
                              set3(id, "backcolor", 0.0f, 0.0f, 0.0f);
                              set3(id, "gridcolor", 1.0f, 1.0f, 1.0f);
                              set2(id, "gridXY", 1.0f, 1.0f);
                              set1(id, "gridalpha", 1.0f);
                              set1(id, "gradientbottom", 0.0f);
                          });
    EXPECT_GT(p.red(0, H / 2), 200);
    EXPECT_GT(p.red(W / 2, 0), 200);
    EXPECT_LT(p.red(W / 2, H / 2), 10);
    EXPECT_LT(p.red(W / 3, H / 3), 10);
    EXPECT_LT(p.red(W - 3, H / 2), 10);
}

// A falling segment from the top-left to the bottom-right of the window, area red, no line.
Setter segment(float x0, float y0, float x1, float y1, float time01)
{
    // The setter runs after this function has returned, so it captures the coordinates by value.
    return [=](GLuint p)
    {
        set2(p, "P1", x0, y0);
        set2(p, "PC", 0.5f, 0.5f);
        set2(p, "P2", x1, y1);
        set4(p, "colorUnder", 1.0f, 0.0f, 0.0f, 1.0f);
        // Green, while the tests count red, so a line could never pass for area.
        set3(p, "LineColor", 0.0f, 1.0f, 0.0f);
        set1(p, "linealpha", 0.0f);
        set1(p, "gradient1", 1.0f);
        set1(p, "gradient2", 1.0f);
        set1(p, "gradientmult", 0.0f);
        set1(p, "gradientadd", 0.0f);
        set1(p, "psize", 1.0f);
        set1(p, "time01", time01);
        set1(p, "pencilsizetime", 0.7f);
        set1(p, "tailsize", 2.0f);
    };
}

TEST_F(MainViewShaders, TheTrailAreaReachesUpToTheRunPosition)
{
    // The same falling curve at run positions 0, 1 and 0.5. Only time01 differs between the three
    // pictures.
    const Pixels none = draw(mainviewshader::trailSegment, segment(0.0f, 0.9f, 1.0f, 0.1f, 0.0f));
    const Pixels full = draw(mainviewshader::trailSegment, segment(0.0f, 0.9f, 1.0f, 0.1f, 1.0f));
    const Pixels half = draw(mainviewshader::trailSegment, segment(0.0f, 0.9f, 1.0f, 0.1f, 0.5f));
    int noneRed = 0, fullRed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            // A comparison adds 1 or 0, so the sums are numbers of clearly red pixels.
            noneRed += none.red(x, y) > 128;
            fullRed += full.red(x, y) > 128;
        }
    EXPECT_EQ(noneRed, 0);
    // The curve falls from 0.9 to 0.1 through the centre, so about half the window lies under it.
    // Asking for a third leaves room for soft edges.
    EXPECT_GT(fullRed, W * H / 3);
    EXPECT_GT(full.red(W - 10, H - 2), 128) << "under the curve's end";
    // At run position 0.5 the column at a quarter of the width has been passed and is filled, the
    // one at three quarters has not. Both are read near the bottom, where the full area covers
    // them.
    EXPECT_GT(half.red(W / 4, H - 2), 128);
    EXPECT_LT(half.red(3 * W / 4, H - 2), 10);
}

TEST_F(MainViewShaders, ARisingSegmentDrawsTheMirrorImageOfTheFallingOne)
{
    // The end heights 0.8 and 0.2 are swapped, so column x of one picture must match column W - 1
    // - x of the other.
    const Pixels falling = draw(mainviewshader::areaSegment, segment(0.0f, 0.8f, 1.0f, 0.2f, 1.0f));
    const Pixels rising = draw(mainviewshader::areaSegment, segment(0.0f, 0.2f, 1.0f, 0.8f, 1.0f));
    int differ = 0, red = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            // A difference of up to 64 is let through, and one pixel in a hundred may exceed it,
            // since smoothed edges need not round alike on both sides.
            differ += std::abs(falling.red(x, y) - rising.red(W - 1 - x, y)) > 64;
            red += rising.red(x, y) > 128;
        }
    // Two empty pictures would mirror each other perfectly, so the area must also be there.
    EXPECT_GT(red, W * H / 4);
    EXPECT_LT(differ, W * H / 100);
    EXPECT_GT(rising.red(W - 5, H - 5), 128) << "the area is under the high end";
}

TEST_F(MainViewShaders, AKnobWithNoValueDrawsNoParticles)
{
    // Draws the knob with everything but VALUE01 fixed. noiserandom is constant too, so the two
    // pictures share their random input.
    const auto knob = [&](float value)
    {
        return draw(mainviewshader::knobLight,
                    [value](GLuint p)
                    {
                        set2(p, "xypos", 1.0f, 0.5f);
                        set1(p, "zoom", 1.5f);
                        set1(p, "black", 0.0f);
                        set1(p, "rparam7", 0.02f);
                        set1(p, "rparam8", -2.0f);
                        set1(p, "lightshadow", 0.0f);
                        set1(p, "VALUE01", value);
                        set1(p, "NUMPARTICLES", 40.0f);
                        set1(p, "RADIUS", 0.02f);
                        set1(p, "RADIUSCURSOR", 0.01f);
                        set1(p, "GLOW", 0.5f);
                        set1(p, "GAMMA", 1.0f);
                        set1(p, "TONEMAPPING", 1.0f);
                        set1(p, "KNREFLECT", 0.0f);
                        set1(p, "ONELIGHT", 0.0f);
                        set1(p, "BILIGHT", 0.0f);
                        set1(p, "LIGHTSIZE", 0.0f);
                        set2(p, "noiserandom", 0.3f, 0.7f);
                        // UnderColor has no red and GlowColor has full red, so the counts below
                        // can tell light from ground by the red channel.
                        set3(p, "UnderColor", 0.0f, 0.0f, 1.0f);
                        set3(p, "GlowColor", 1.0f, 1.0f, 0.0f);
                    });
    };
    int lit = 0, litWithout = 0;
    const Pixels off = knob(0.0f);
    const Pixels on = knob(1.0f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            // The limits differ on purpose: without a value even a faint red above 8 counts as a
            // fault, while a lit pixel has to pass 40.
            litWithout += off.red(x, y) > 8;
            lit += on.red(x, y) > 40;
        }
    EXPECT_EQ(litWithout, 0);
    // Serves the failure message, to tell a ring that is too dim from one that is absent.
    int maxRed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            maxRed = std::max(maxRed, on.red(x, y));
    EXPECT_GT(lit, 20) << "a full ring is lit; brightest red " << maxRed;
}
} // namespace
