// The line's width factor at offset q from the run position (negative: behind it), -1 outside
// the trail; reads the shader's uniform tailsize.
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
