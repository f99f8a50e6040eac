uniform vec2 iResolution;
uniform vec2 location;
uniform vec2 size;
uniform float rectAlpha;
uniform float radius;
uniform vec3 color;

float roundedBox(vec2 c, vec2 s, float r)
{
    return length(max(abs(c) - s + r, 0.0)) - r;
}

void main()
{
    float dist = clamp(roundedBox(pixelPos - location - size / 2.0, size / 2.0, radius), 0.0, 1.0);
    gl_FragColor = mix(vec4(0.0), vec4(color, rectAlpha), 1.0 - dist);
}
