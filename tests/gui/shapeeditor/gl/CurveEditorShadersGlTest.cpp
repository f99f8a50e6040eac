// The curve editor's shaders in a real context of JUCE's default version (Mesa's llvmpipe under
// Xvfb): every program compiles and links, and the ones whose formulas matter most draw what
// they should.

#include "gui/shapeeditor/CurveEditorShaders.h"
#include "tests/gui/mainview/gl/GlFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace juce::gl;
using namespace gltest;

namespace
{

class CurveEditorShaders : public ShaderFixture
{
protected:
    CurveEditorShaders()
        : ShaderFixture(curveEditorShaderSources, curveEditorShaderNames, curveshader::count)
    {
    }
};

TEST_F(CurveEditorShaders, EveryProgramCompilesAndLinksInTheEditorsContext)
{
    ASSERT_EQ(curveEditorShaderFileCount, curveshader::count);
    expectEveryProgramLinks();
}

// A falling segment over the whole window, red area, no line, the run position at time01.
Setter falling(float time01)
{
    return [=](GLuint p)
    {
        set1(p, "pencilsizetime", 0.7f);
        set1(p, "tailsize", 2.0f);
        set1(p, "time01", time01);
        set1(p, "gradient1", 1.0f);
        set1(p, "gradient2", 1.0f);
        set1(p, "gradientmult", 1.0f / float(GlWindow::height));
        set1(p, "gradientadd", 0.0f);
        set1(p, "linealpha", 0.0f);
        set1(p, "cage", 0.0f);
        set4(p, "colorUnder", 1.0f, 0.0f, 0.0f, 1.0f);
        set3(p, "LineColor", 1.0f, 1.0f, 1.0f);
        set2(p, "P1", 0.0f, 0.9f);
        set2(p, "PC", 0.5f, 0.5f);
        set2(p, "P2", 1.0f, 0.1f);
    };
}

TEST_F(CurveEditorShaders, ThePlayedSegmentFillsItsAreaOnlyUpToThePlayPosition)
{
    const Pixels whole = draw(curveshader::segment, falling(0.5f));
    const Pixels played = draw(curveshader::playedSegment, falling(0.5f));
    // Below the line at a quarter and three quarters of the width; above it at the top.
    EXPECT_GT(whole.red(W / 4, H - 4), 200);
    EXPECT_GT(whole.red(3 * W / 4, H - 4), 200);
    EXPECT_LT(whole.red(W / 4, 2), 10) << "nothing above the curve";
    EXPECT_GT(played.red(W / 4, H - 4), 200);
    EXPECT_LT(played.red(3 * W / 4, H - 4), 10) << "no area right of the play position";
}

TEST_F(CurveEditorShaders, ARisingSegmentStillHasItsAreaUnderTheCurve)
{
    const Pixels p = draw(curveshader::segment,
                          [&](GLuint id)
                          {
                              falling(0.0f)(id);
                              set2(id, "P1", 0.0f, 0.1f);
                              set2(id, "P2", 1.0f, 0.9f);
                          });
    EXPECT_GT(p.red(3 * W / 4, H - 4), 200);
    EXPECT_LT(p.red(W / 4, 4), 10);
    EXPECT_LT(p.red(3 * W / 4, 2), 10);
}

TEST_F(CurveEditorShaders, APointLightHasARingOnlyWithASelection)
{
    const auto light = [&](float sel)
    {
        return draw(curveshader::point,
                    [sel](GLuint p)
                    {
                        set2(p, "location", 0.5f, 0.5f);
                        set1(p, "sel", sel);
                        set1(p, "alpha", 1.0f);
                    });
    };
    // The ring of sel s lies at 0.22 s / 15.1 of the height from the centre: its brightest row
    // below the centre.
    const auto ringRow = [&](const Pixels& p)
    {
        int best = H / 2 + 4;
        for (int y = H / 2 + 4; y < H; ++y)
            if (p.red(W / 2, y) > p.red(W / 2, best))
                best = y;
        return best;
    };
    const Pixels plain = light(0.0f), small = light(10.0f), large = light(20.0f);
    EXPECT_GT(plain.red(W / 2, H / 2), 200) << "the light itself";
    EXPECT_LT(plain.red(W / 2, ringRow(plain)), 30) << "no ring";
    const int r10 = ringRow(small) - H / 2, r20 = ringRow(large) - H / 2;
    EXPECT_NEAR(r10, 0.22f * 10.0f / 15.1f * float(H), 1.5f);
    EXPECT_NEAR(r20, 0.22f * 20.0f / 15.1f * float(H), 1.5f) << "linear in sel";
    EXPECT_GT(large.red(W / 2, H / 2 + r20), 50);
}

TEST_F(CurveEditorShaders, TheGridDrawsItsLinesOnTheCellBoundariesAndHreduceRemovesTheRows)
{
    const auto grid = [&](float hreduce)
    {
        return draw(curveshader::grid,
                    [hreduce](GLuint p)
                    {
                        set2(p, "ustart", 0.0f, 0.0f);
                        set4(p, "backcolor", 0.0f, 0.0f, 0.0f, 1.0f);
                        set4(p, "gridcolor", 1.0f, 1.0f, 1.0f, 1.0f);
                        set2(p, "gridXY", 4.0f, 2.0f);
                        set1(p, "pixsize", 1.0f);
                        set1(p, "hreduce", hreduce);
                    });
    };
    // At H = 80 the grid reaches 8 % of its colour: about 20 of 255.
    const Pixels p = grid(0.0f);
    const int column = juce::roundToInt(float(W - 1) / 4.0f);
    EXPECT_GT(p.red(column, 10), 12);
    EXPECT_LT(p.red(column + 5, 10), 4);
    EXPECT_GT(p.red(10, juce::roundToInt(float(H - 1) / 2.0f)), 12);
    const Pixels columns = grid(10.0f);
    EXPECT_LT(columns.red(10, juce::roundToInt(float(H - 1) / 2.0f)), 4);
    EXPECT_GT(columns.red(column, 10), 12);
}
} // namespace
