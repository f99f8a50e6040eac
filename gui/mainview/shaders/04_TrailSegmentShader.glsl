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

#include "SegmentPoints.glsl"

#include "SegmentCurveWalk.glsl"

#include "SegmentRunWidth.glsl"

void main()
{
    float H = iResolution.y;
    float prop = iResolution.x / H;
    vec2 f = vec2(pixelPos.x, H - pixelPos.y);
    vec2 p = 4.0 * f / H;
    float px = 4.0 / H;
    vec2 p0, p1, p3;
    segmentPoints(prop, p0, p1, p3);
    bool mirrored = mirrorRising(p, p0, p1, p3);
    float d;
    float under;
    curveTest(p, p0, p1, p3, d, under);

    float pst = pencilsizetime * H * 0.001;
    float w = runWidth(p, p0, p3, prop, mirrored, time01, pst);
    vec4 area = colorUnder;
    area.a *= mix(gradient2, gradient1, (pixelPos.y - gradientadd) * gradientmult);
    if (f.x / iResolution.x > time01)
        area = vec4(0.0);
    vec4 colour = mix(vec4(0.0), area, under);
    vec4 line = vec4(LineColor, linealpha * clamp(w * 0.6, 0.0, 1.0));
    float k = 1.0 - smoothstep(0.003, 0.003 + px * 1.5 * w, d);
    gl_FragColor = mix(colour, line, k);
}
