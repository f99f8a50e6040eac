// KnobShadowShader: a soft round shadow under a knob.
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float rparam8;
uniform float zoom;
uniform float alphashadow;

void main()
{
    vec2 uv = pixelPos / iResolution;
    uv.x *= iResolution.x / iResolution.y;
    uv -= xypos;
    uv *= zoom;
    uv -= vec2(0.021, 0.021);
    float l = length(uv);
    float s = clamp(exp(max(l * l - 0.2, 0.0) * rparam8) * 0.995, 0.0, 1.0);
    gl_FragColor = mix(vec4(0.0, 0.0, 0.0, alphashadow), vec4(0.0), clamp(0.99 - s, 0.0, 1.0));
}
