// Where this pixel stands against the segment from P1 to P2 (uniforms of the shader, with PC and
// iResolution), in units where the view's height is 4: the pixel p, with a rising segment and p
// mirrored left to right; its distance d to the curve and whether it lies under it.
#include "SegmentPoints.glsl"

#include "SegmentCurveWalk.glsl"

struct SegmentPixel
{
    float H;       // the view's height in pixels
    float prop;    // width over height
    vec2 f;        // the pixel from the bottom-left, in pixels
    vec2 p;        // the pixel in units of the segment, mirrored with it
    float px;      // one pixel in those units
    vec2 p0;       // start
    vec2 p3;       // end
    bool mirrored; // the segment was rising
    float d;
    float under;
};

SegmentPixel segmentPixel()
{
    SegmentPixel s;
    s.H = iResolution.y;
    s.prop = iResolution.x / s.H;
    s.f = vec2(pixelPos.x, s.H - pixelPos.y);
    s.p = 4.0 * s.f / s.H;
    s.px = 4.0 / s.H;
    vec2 p1;
    segmentPoints(s.prop, s.p0, p1, s.p3);
    s.mirrored = mirrorRising(s.p, s.p0, p1, s.p3);
    curveTest(s.p, s.p0, p1, s.p3, s.d, s.under);
    return s;
}

// The segment's line in LineColor over below: alpha linealpha times alphaScale (clamped to 0..1),
// fading out from the curve over 1.5 width pixels.
vec4 overSegmentLine(vec4 below, SegmentPixel s, float alphaScale, float width)
{
    vec4 line = vec4(LineColor, linealpha * clamp(alphaScale, 0.0, 1.0));
    float k = 1.0 - smoothstep(0.003, 0.003 + s.px * 1.5 * width, s.d);
    return mix(below, line, k);
}
