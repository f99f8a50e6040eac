// PointShader: a point's white light at location (x a fraction of the width, y of the height
// from the top), with a ring whose radius grows with sel when sel > 0.
uniform vec2 iResolution;
uniform vec2 location;
uniform float sel;
uniform float alpha;

void main()
{
    float H = iResolution.y;
    vec2 uv = pixelPos / H;
    vec2 centre = vec2(location.x * iResolution.x / H, location.y);
    float d = distance(uv, centre);
    float e = 23.0 * d - 0.1;
    float I = 1.0 / (10000.0 * e * e * e * e);
    if (sel > 0.0)
    {
        float r = abs(15.1 * d - 0.22 * sel);
        I += 1.0 / (80.0 * r) - 0.8 * r;
    }
    gl_FragColor = vec4(1.0, 1.0, 1.0, alpha * clamp(I, 0.0, 1.0));
}
