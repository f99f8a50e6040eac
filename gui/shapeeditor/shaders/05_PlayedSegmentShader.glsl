// PlayedSegmentShader: the segment of SegmentShader with its area only up to the play position
// time01 and a dimmer line that brightens on the trail. color_Out is kept for the setters and
// not used.
#define PLAYED_SEGMENT
uniform vec4 color_Out;
#include "CurveEditorSegment.glsl"
