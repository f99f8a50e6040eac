uniform vec2 iResolution;
uniform vec2 location;
uniform vec3 color;
uniform float linealpha;
uniform float linewidth;

void main()
{
    float H = iResolution.y;
    float lw = linewidth / H;
    vec2 uv = (pixelPos - iResolution / 2.0) / H;
    uv.x += (0.5 - location.x) * iResolution.x / H;
    uv.y += location.y - 0.5;
    float a = clamp(smoothstep(0.0, lw, abs(uv.y)), 0.0, 1.0);
    gl_FragColor = mix(vec4(color, linealpha), vec4(0.0), a);
}
