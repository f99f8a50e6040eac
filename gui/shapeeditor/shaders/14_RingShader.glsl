// RingShader: a tinted ring alone at location, its radius growing with sel.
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
    float r = abs(15.1 * d - 0.22 * sel);
    float I = clamp(1.0 / (80.0 * r) - 0.8 * r, 0.0, 1.0);
    gl_FragColor = vec4(0.8, 0.6, 0.6, 0.8 * alpha * I);
}
