// PencilSegmentShader: one curve segment, line only, thickened at its start.
uniform vec2 iResolution;
uniform float pencilsizetime;
uniform float tailsize;
uniform float linealpha;
uniform vec3 LineColor;
uniform vec2 P1;
uniform vec2 PC;
uniform vec2 P2;

// The curve B(t) = p0 s^3 + 3 p1 s t + p3 t^3 (s = 1 - t) in units where the view's height is 4,
// walked as chords. A rising segment is mirrored left to right first, so the under-area test
// always sees a falling or flat one.
float chordDistance(vec2 p, vec2 a, vec2 b, out vec2 nearest)
{
    vec2 ba = b - a;
    float h = clamp(dot(p - a, ba) / max(dot(ba, ba), 1e-12), 0.0, 1.0);
    nearest = a + ba * h;
    return length(p - nearest);
}

// Distance to the curve in d, whether the pixel lies under it in under.
void curveTest(vec2 p, vec2 p0, vec2 p1, vec2 p3, out float d, out float under)
{
    d = 1.0;
    under = 0.0;
    if (p.x < p0.x - 0.1 || p.x > p3.x + 0.1)
        return;
    int k = int(length(p3 - p0) + 20.0);
    vec2 a = p0;
    for (int i = 1; i < 400; i++)
    {
        if (i >= k)
            break;
        float t = float(i) / float(k - 1);
        float s = 1.0 - t;
        vec2 b = p0 * s * s * s + 3.0 * p1 * s * t + p3 * t * t * t;
        vec2 nearest;
        float c = chordDistance(p, a, b, nearest);
        d = min(d, c);
        vec2 v = p - nearest;
        bool flatChord = abs(a.y - b.y) < 0.000001;
        if (p.x >= p0.x)
        {
            if (flatChord && p.x >= a.x && p.x <= b.x && p.y <= a.y)
                under = 1.0;
            if (v.y <= 0.0 && v.x * v.y > 1e-22)
                under = 1.0;
        }
        a = b;
    }
}

float widthAt(float q, float pst)
{
    if (q < 0.0)
        return (1.0 - clamp(abs(q) / tailsize, 0.0, 1.0)) * pst + 1.0;
    if (q < 0.05)
        return (1.0 - clamp(20.0 * abs(q), 0.0, 1.0)) * pst + 1.0;
    return -1.0;
}

// The line's width factor around the run position r (0..1 of the view's width).
float runWidth(vec2 p, vec2 p0, vec2 p3, float prop, bool mirrored, float r, float pst)
{
    float full = 4.0 * prop;
    float q = mirrored ? -(p.x - p0.x + (full - p3.x) - (1.0 - r) * full) : p.x - full * r;
    float w = widthAt(q, pst);
    if (w < 0.0)
    {
        float x = mirrored ? p.x + full : p.x - full;
        q = mirrored ? -(x - p0.x + (full - p3.x) - (1.0 - r) * full) : x - full * r;
        w = widthAt(q, pst);
    }
    return w < 0.0 ? 1.0 : w;
}

void main()
{
    float H = iResolution.y;
    float prop = iResolution.x / H;
    vec2 f = vec2(pixelPos.x, H - pixelPos.y);
    vec2 p = 4.0 * f / H;
    float px = 4.0 / H;
    vec2 p0 = 4.0 * P1;
    vec2 p3 = 4.0 * P2;
    vec2 p1 = mix(p0, p3, PC);
    p0.x *= prop;
    p1.x *= prop;
    p3.x *= prop;
    bool mirrored = p3.y > p0.y;
    if (mirrored)
    {
        float y = p0.y;
        p0.y = p3.y;
        p3.y = y;
        p1.x = p0.x + (p3.x - p1.x);
        p.x = p3.x + p0.x - p.x;
    }
    float d;
    float under;
    curveTest(p, p0, p1, p3, d, under);

    float pst = pencilsizetime * H * 0.001;
    float w = runWidth(p, p0, p3, prop, mirrored, 0.0, pst);
    vec4 line = vec4(LineColor, linealpha * clamp(w * 0.6, 0.0, 1.0));
    float k = 1.0 - smoothstep(0.003, 0.003 + px * 1.5 * w, d);
    gl_FragColor = mix(vec4(0.0), line, k);
}
