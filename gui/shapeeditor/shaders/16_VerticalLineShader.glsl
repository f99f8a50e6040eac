// VerticalLineShader: a soft vertical line at location.x of the width, full colour on its
// centre, fading out over linewidth pixels to both sides.
#define VERTICAL_LINE
#include "SoftLine.glsl"
