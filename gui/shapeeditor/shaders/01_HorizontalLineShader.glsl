// HorizontalLineShader: a soft horizontal line at (1 - location.y) of the height from the top,
// full colour on its centre, fading out over linewidth pixels to both sides.
#include "SoftLine.glsl"
