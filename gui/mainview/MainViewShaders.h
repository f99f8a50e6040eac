#pragma once

// The main view's fragment shaders by slot, embedded from gui/mainview/shaders at build time.
// Each reads JUCE's pixelPos and writes gl_FragColor (JUCE adapts both to the context's GLSL).
namespace mainviewshader
{
constexpr int count = 35;

enum Slot
{
    disc = 0,
    star,
    backgroundGrid,
    areaSegment,
    trailSegment,
    pencilSegment,
    panel,
    roundedBox,
    spectrumLine,
    stripe,
    fill,
    lcd,
    noiseFill,
    screw,
    noiseVignette,
    tickRing,
    notchedCap,
    cap,
    knobShadow,
    glowBox,
    button,
    buttonFrame,
    knobBody,
    knobLight,
    cursorOrb,
    knobPointer,
    superformula,
    gradientSuperformula,
    diagonalStripe,
    transposedStripe,
    outlinedGlowBox,
    horizontalLine,
    verticalLine,
    pointGlow,
    vignette
};
static_assert(vignette == count - 1, "one slot per shader");
} // namespace mainviewshader

extern const char* const mainViewShaderSources[];
extern const char* const mainViewShaderNames[];
extern const int mainViewShaderFileCount;
