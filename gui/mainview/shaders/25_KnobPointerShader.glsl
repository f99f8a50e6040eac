// KnobPointerShader: a knob's pointer, a short soft line at the angle av.
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoom;
uniform float rparam7;
uniform float rparamC;
uniform float rparamD;
uniform float rparamE;
uniform float av;
uniform vec3 LineColor;

float ramp(float e0, float e1, float x)
{
    float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

void main()
{
    vec2 uv = pixelPos / iResolution;
    uv.x *= iResolution.x / iResolution.y;
    uv -= xypos;
    uv *= zoom;
    float aa2 = 0.6 * zoom * rparam7 / (iResolution.y * 0.005);
    vec2 dir = vec2(sin(av), cos(av));
    vec2 a = rparamC * dir;
    vec2 b = rparamD * dir;
    vec2 ba = b - a;
    float h = clamp(dot(uv - a, ba) / max(dot(ba, ba), 1e-12), 0.0, 1.0);
    float d = length(uv - a - ba * h);
    gl_FragColor = clamp(vec4(LineColor, ramp(rparamE, rparamE - aa2, d) * 0.98), 0.0, 1.0);
}
