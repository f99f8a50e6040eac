// The segment from P1 to P2 with its bend control PC (uniforms of the shader), in units where the
// view's height is 4: its start p0, inner control p1 and end p3, x stretched by the view's
// proportion.
void segmentPoints(float prop, out vec2 p0, out vec2 p1, out vec2 p3)
{
    p0 = 4.0 * P1;
    p3 = 4.0 * P2;
    p1 = mix(p0, p3, PC);
    p0.x *= prop;
    p1.x *= prop;
    p3.x *= prop;
}

// A rising segment is drawn mirrored left to right, with the pixel p, so that the area test
// (which looks down and to the left of the curve) still finds the area under it. True when it
// was mirrored.
bool mirrorRising(inout vec2 p, inout vec2 p0, inout vec2 p1, inout vec2 p3)
{
    if (!(p3.y > p0.y))
        return false;
    float y = p0.y;
    p0.y = p3.y;
    p3.y = y;
    p1.x = p0.x + (p3.x - p1.x);
    p.x = p3.x + p0.x - p.x;
    return true;
}
