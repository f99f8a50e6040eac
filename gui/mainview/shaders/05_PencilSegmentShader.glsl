// PencilSegmentShader: one curve segment, line only, thickened at its start.
uniform vec2 iResolution;
uniform float pencilsizetime;
uniform float tailsize;
uniform float linealpha;
uniform vec3 LineColor;
uniform vec2 P1;
uniform vec2 PC;
uniform vec2 P2;

#include "SegmentPixel.glsl"

#include "SegmentRunWidth.glsl"

void main()
{
    SegmentPixel s = segmentPixel();
    float pst = pencilsizetime * s.H * 0.001;
    float w = runWidth(s.p, s.p0, s.p3, s.prop, s.mirrored, 0.0, pst);
    gl_FragColor = overSegmentLine(vec4(0.0), s, w * 0.6, w);
}
