// SegmentShader: one segment of the displayed curve (a cubic Bezier from P1 to P2 whose two inner
// control points lie at PC of its box), with the area under it in colorUnder and its vertical
// alpha gradient, the cage of its control point and a line that widens along the run trail.
#include "CurveEditorSegment.glsl"
