// The lights of a point at location (uniform: x a fraction of the width, y of the height from the
// top): this pixel's distance from it in units of the view's height, and the light of a ring
// around it whose radius grows with sel (unclamped).
float distanceToLocation()
{
    float H = iResolution.y;
    vec2 uv = pixelPos / H;
    vec2 centre = vec2(location.x * iResolution.x / H, location.y);
    return distance(uv, centre);
}

float ringLight(float d, float sel)
{
    float r = abs(15.1 * d - 0.22 * sel);
    return 1.0 / (80.0 * r) - 0.8 * r;
}
