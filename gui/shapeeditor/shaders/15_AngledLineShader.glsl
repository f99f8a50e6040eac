// AngledLineShader: a soft line through location (y counted from the bottom) at rad: pi/2 is
// horizontal, 0 vertical; full colour on its centre, fading out over linewidth pixels.
#define ANGLED_LINE
#include "SoftLine.glsl"
