// RainbowBoxShader: a rounded box (location its top-left corner, in pixels) in a colour gradient
// pulled toward color by whiteness, over black at rectAlpha outside it.
uniform vec2 iResolution;
uniform vec2 location;
uniform vec2 size;
uniform float rectAlpha;
uniform float edgeSoftness;
uniform float radius;
uniform vec3 color;
uniform float gradientcolor;
uniform float whiteness;

float roundedBox(vec2 c, vec2 s, float r)
{
    return length(max(abs(c) - s + r, 0.0)) - r;
}

void main()
{
    vec2 uv = pixelPos / iResolution;
    vec3 col = 0.5 + 0.5 * cos(gradientcolor + vec3(uv.x, uv.y, uv.x) + vec3(0.0, 2.0, 4.0));
    col = mix(col, color, whiteness);
    float d = roundedBox(pixelPos - location - size / 2.0, size / 2.0, radius);
    float a = 1.0 - smoothstep(0.0, 2.0 * edgeSoftness, d);
    gl_FragColor = mix(vec4(0.0, 0.0, 0.0, rectAlpha), vec4(col, rectAlpha), a);
}
