// One segment of the curve editor's curve, uniforms and all; with PLAYED_SEGMENT defined, its
// area reaches only up to the play position time01 and its line is dimmer.
uniform vec2 iResolution;
uniform float pencilsizetime;
uniform float time01;
uniform float tailsize;
uniform float gradient1;
uniform float gradient2;
uniform float gradientmult;
uniform float gradientadd;
uniform float linealpha;
uniform float cage;
uniform vec4 colorUnder;
uniform vec3 LineColor;
uniform vec2 P1;
uniform vec2 PC;
uniform vec2 P2;

#include "SegmentPoints.glsl"

// Distance from p to the chord a-b; q is the chord point nearest to p.
float chordDistance(vec2 p, vec2 a, vec2 b, out vec2 q)
{
    vec2 ab = b - a;
    float l = dot(ab, ab);
    float t = l > 0.0 ? clamp(dot(p - a, ab) / l, 0.0, 1.0) : 0.0;
    q = a + t * ab;
    return length(p - q);
}

// The trail width factor at offset q from the run position (negative: behind it).
float trail(float q, float pst, out bool hit)
{
    hit = true;
    if (q < 0.0)
        return (1.0 - clamp(abs(q) / tailsize, 0.0, 1.0)) * pst + 1.0;
    if (q < 0.05)
        return (1.0 - clamp(20.0 * abs(q), 0.0, 1.0)) * pst + 1.0;
    hit = false;
    return 1.0;
}

void main()
{
    float W = iResolution.x;
    float H = iResolution.y;
    float prop = W / H;
    vec2 p = 4.0 * vec2(pixelPos.x, H - pixelPos.y) / H; // the height spans 4 units, y upward
    vec2 p0, p1, p3;
    segmentPoints(prop, p0, p1, p3);

    bool mirrored = mirrorRising(p, p0, p1, p3);

    vec4 area = colorUnder;
    area.a *= mix(gradient2, gradient1, (pixelPos.y - gradientadd) * gradientmult);

    float dist = 1.0;
    bool under = false;
    if (p.x >= p0.x - 0.1 && p.x <= p3.x + 0.1)
    {
        int k = int(length(p3 - p0) + 20.0);
        vec2 prev = p0;
        for (int i = 1; i < k; ++i)
        {
            float t = float(i) / float(k - 1);
            float s = 1.0 - t;
            vec2 b = p0 * s * s * s + 3.0 * p1 * s * t + p3 * t * t * t;
            vec2 q;
            dist = min(dist, chordDistance(p, prev, b, q));
            vec2 v = p - q;
            if (abs(b.y - prev.y) < 0.000001)
            {
                if (p.y < b.y && p.x >= min(prev.x, b.x) && p.x <= max(prev.x, b.x))
                    under = true;
            }
            else if (v.y < 0.0 && v.x * v.y > 1e-22)
            {
                under = true;
            }
            prev = b;
        }
        if (p.x < p0.x)
            under = false;
    }

    float pst = pencilsizetime * H * 0.001;
    float q = mirrored ? -(p.x - p0.x + (4.0 * prop - p3.x) - 4.0 * prop * (1.0 - time01))
                       : p.x - 4.0 * prop * time01;
    bool hit;
    float w = trail(q, pst, hit);
    if (!hit)
        w = trail(q - 4.0 * prop, pst, hit);

    vec4 col = vec4(0.0);
#ifdef PLAYED_SEGMENT
    bool areaShown = pixelPos.x / W <= time01;
#else
    bool areaShown = true;
#endif
    if (under && areaShown)
        col = area;
    if (cage > 0.0)
    {
        vec2 unused;
        float d1 = chordDistance(p, p0, p1, unused);
        float d2 = chordDistance(p, p1, p3, unused);
        float c1 = 1.0 - smoothstep(0.003, 0.003 + 4.0 / H, d1);
        float c2 = 1.0 - smoothstep(0.003, 0.003 + 4.0 / H, d2);
        col = mix(col, vec4(1.0), cage * 0.35 * c1);
        col = mix(col, vec4(1.0), cage * 0.35 * c2);
    }
#ifdef PLAYED_SEGMENT
    float lineA = linealpha * clamp(w * 0.6, 0.0, 1.0);
#else
    float lineA = linealpha * clamp(w * 10.6, 0.0, 1.0);
#endif
    float onLine = 1.0 - smoothstep(0.003, 0.003 + (4.0 / H) * 1.5 * w, dist);
    gl_FragColor = mix(col, vec4(LineColor, lineA), onLine);
}
