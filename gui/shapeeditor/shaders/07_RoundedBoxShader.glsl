// RoundedBoxShader: a plain rounded box (location its top-left corner, in pixels) with a
// one-pixel soft edge.
#include "RoundedBox.glsl"
