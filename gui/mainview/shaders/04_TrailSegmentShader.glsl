// TrailSegmentShader: one curve segment whose area reaches only up to the run position, with
// the line thickened around it.
uniform vec2 iResolution;
uniform float pencilsizetime;
uniform float time01;
uniform float tailsize;
uniform float gradient1;
uniform float gradient2;
uniform float gradientmult;
uniform float gradientadd;
uniform float linealpha;
uniform vec4 color_Out;
uniform vec4 colorUnder;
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
    float w = runWidth(s.p, s.p0, s.p3, s.prop, s.mirrored, time01, pst);
    vec4 area = colorUnder;
    area.a *= mix(gradient2, gradient1, (pixelPos.y - gradientadd) * gradientmult);
    if (s.f.x / iResolution.x > time01)
        area = vec4(0.0);
    vec4 colour = mix(vec4(0.0), area, s.under);
    gl_FragColor = overSegmentLine(colour, s, w * 0.6, w);
}
