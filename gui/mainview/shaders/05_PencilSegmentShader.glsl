// PencilSegmentShader: one curve segment, line only, thickened at its start.
uniform vec2 iResolution;
uniform float pencilsizetime;
uniform float tailsize;
uniform float linealpha;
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
    float w = runWidth(p, p0, p3, prop, mirrored, 0.0, pst);
    vec4 line = vec4(LineColor, linealpha * clamp(w * 0.6, 0.0, 1.0));
    float k = 1.0 - smoothstep(0.003, 0.003 + px * 1.5 * w, d);
    gl_FragColor = mix(vec4(0.0), line, k);
}
