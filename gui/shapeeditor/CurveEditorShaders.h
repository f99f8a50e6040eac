#pragma once

// The curve editor's fragment shaders by slot, embedded from gui/shapeeditor/shaders at build
// time. Each reads JUCE's pixelPos (pixels from the fill target's top-left corner) and writes
// gl_FragColor; their uniforms are set by name.
namespace curveshader
{
constexpr int count = 18;

enum Slot
{
    grid = 0,
    horizontalLine,
    cross,
    doubleArrow,
    segment,
    playedSegment,
    rainbowBox,
    roundedBox,
    rainbowFill,
    fill,
    roundedFrame,
    point,
    softGlow,
    noisyGlow,
    ring,
    angledLine,
    verticalLine,
    triangleMarker
};
static_assert(triangleMarker == count - 1, "one slot per shader");
} // namespace curveshader

extern const char* const curveEditorShaderSources[];
extern const char* const curveEditorShaderNames[];
extern const int curveEditorShaderFileCount;
