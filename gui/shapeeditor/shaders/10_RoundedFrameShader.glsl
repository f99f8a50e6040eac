// RoundedFrameShader: the outline of a rounded box (location its top-left corner, in pixels),
// thickness wide: the band between the outer box and an inner one.
uniform vec2 location;
uniform vec2 size;
uniform float rectAlpha;
uniform float edgeSoftness;
uniform float radius;
uniform float thickness;
uniform vec3 color;

float roundedBox(vec2 c, vec2 s, float r)
{
    return length(max(abs(c) - s + r, 0.0)) - r;
}

void main()
{
    float prop = size.x / size.y;
    vec2 pp = vec2(thickness, thickness * prop);
    float outer = roundedBox(pixelPos - location - size / 2.0, size / 2.0, radius);
    vec2 inner = size / 2.0 - 2.0 * pp;
    float d = outer * roundedBox(pixelPos - (location + pp) - inner, inner, radius);
    float a = 1.0 - smoothstep(0.0, 2.0 * edgeSoftness, d);
    gl_FragColor = mix(vec4(0.0), vec4(color, rectAlpha), a);
}
