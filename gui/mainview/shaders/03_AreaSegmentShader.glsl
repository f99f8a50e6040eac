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

#include "SegmentPixel.glsl"

void main()
{
    SegmentPixel s = segmentPixel();
    vec4 area = colorUnder;
    area.a *= mix(gradient2, gradient1, (pixelPos.y - gradientadd) * gradientmult);
    vec4 colour = mix(vec4(0.0), area, s.under);
    gl_FragColor = overSegmentLine(colour, s, psize * 10.6, psize);
}
