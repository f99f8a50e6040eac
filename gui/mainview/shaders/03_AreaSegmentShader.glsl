// AreaSegmentShader: one curve segment with its filled area and a line of fixed width.
uniform vec2 iResolution;
uniform float psize;
uniform float gradient1;
uniform float gradient2;
uniform float gradientmult;
uniform float gradientadd;
uniform float linealpha;
uniform vec4 colorUnder;
uniform vec3 LineColor;
uniform vec2 P1; // start, fractions of the view from the bottom-left
uniform vec2 PC; // bend control, fractions between start and end
uniform vec2 P2; // end

#include "SegmentPoints.glsl"

#include "SegmentCurveWalk.glsl"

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

    vec4 area = colorUnder;
    area.a *= mix(gradient2, gradient1, (pixelPos.y - gradientadd) * gradientmult);
    vec4 colour = mix(vec4(0.0), area, under);
    vec4 line = vec4(LineColor, linealpha * clamp(psize * 10.6, 0.0, 1.0));
    float w = 1.0 - smoothstep(0.003, 0.003 + px * 1.5 * psize, d);
    gl_FragColor = mix(colour, line, w);
}
