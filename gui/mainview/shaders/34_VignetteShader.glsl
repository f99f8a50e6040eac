// VignetteShader: black that grows toward the rectangle's edges.
uniform vec2 iResolution;
uniform vec2 location;
uniform vec2 size;
uniform float vignette;
uniform float vignetteAlpha;

void main()
{
    vec2 r = -1.0 + 2.0 * (pixelPos - location) / size;
    float m = max(abs(r.x), abs(r.y));
    float inner = 0.15 + 0.85 * (1.0 - exp(-(1.0 - m) * (vignetteAlpha + 0.01) * 30.0));
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0 - mix(1.0, inner, vignette));
}
