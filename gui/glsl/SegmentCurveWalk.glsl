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
