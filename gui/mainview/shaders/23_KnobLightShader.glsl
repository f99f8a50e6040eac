// KnobLightShader: a knob's value as a ring of light particles over 270 degrees, with the
// reflected light on the ring between the knob's body and its rim.
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoom;
uniform float black;
uniform float rparam7;
uniform float rparam8;
uniform float lightshadow;
uniform float VALUE01;
uniform float NUMPARTICLES;
uniform float RADIUS;
uniform float RADIUSCURSOR;
uniform float GLOW;
uniform float GAMMA;
uniform float TONEMAPPING;
uniform float KNREFLECT;
uniform float ONELIGHT;
uniform float BILIGHT;
uniform float LIGHTSIZE;
uniform vec2 noiserandom;
uniform vec3 UnderColor;
uniform vec3 GlowColor;

// smoothstep that also runs from a higher edge down to a lower one.
float ramp(float e0, float e1, float x)
{
    float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

float hash(vec2 v)
{
    vec3 p3 = fract(vec3(v.x, v.y, v.x) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

float orb(vec2 uv, float a, float r)
{
    float S = 0.463 - LIGHTSIZE;
    float d = max(distance(uv, vec2(sin(a), -cos(a)) * S), 0.00001);
    return pow(r / d, 1.0 / GLOW);
}

void main()
{
    vec2 uv = pixelPos / iResolution;
    uv.x *= iResolution.x / iResolution.y;
    uv -= xypos;
    uv *= zoom;
    float l = 1.05 * length(uv);
    float ls = 0.0;
    if (lightshadow > 0.0)
    {
        float q = l / (lightshadow + 0.01);
        ls = lightshadow * exp(max(q * q - 0.2, 0.0) * rparam8) * 0.995;
    }
    float aa = zoom * rparam7 / (iResolution.y * 0.005);
    float mask = clamp(ramp(aa, 0.0, l - 0.47) - ramp(aa, 0.0, l - 0.27 - 0.4 * black), 0.0, 1.0);

    float m = 1.5 * 3.14159265;
    float I = 0.0;
    float o = 1.0;
    if (BILIGHT > 0.5)
    {
        float v = VALUE01 - 0.5;
        float sg = v < 0.0 ? -1.0 : 1.0;
        float n = NUMPARTICLES * abs(v);
        for (int i = 1; i < 400; i++)
        {
            if (float(i) > n)
                break;
            I += orb(uv, sg * m * abs(v) * float(i) / n, RADIUS);
        }
        I += orb(uv, sg * m * abs(v), RADIUS + RADIUSCURSOR);
    }
    else if (ONELIGHT > 0.5)
    {
        I = orb(uv, -m / 2.0 + m * VALUE01, RADIUS + RADIUSCURSOR);
    }
    else if (RADIUS > 0.01 && VALUE01 > 0.0)
    {
        o = clamp(0.5 * VALUE01 * NUMPARTICLES, 0.0, 1.0);
        float n = NUMPARTICLES * VALUE01;
        for (int i = 1; i < 400; i++)
        {
            if (float(i) > n)
                break;
            I += orb(uv, -m / 2.0 + m * VALUE01 * float(i) / n, RADIUS);
        }
        if ((RADIUS + RADIUSCURSOR) * o > 0.0)
        {
            I += orb(uv, -m / 2.0 + m * VALUE01, (RADIUS + RADIUSCURSOR) * o);
            I += orb(uv, -m / 2.0, RADIUS * o);
        }
    }

    if (I < 1.0)
    {
        I += (hash(pixelPos + noiserandom) - 0.5) * (1.0 - I) * I * 0.3;
        I = max(I, 0.0);
    }
    vec4 R = clamp(I * KNREFLECT * vec4(GlowColor, 1.0), 0.0, 1.0);
    R.a = mask;
    I = 1.0 - exp(-I * TONEMAPPING);
    if (GAMMA < 1.0)
        I = pow(I, GAMMA);
    I = clamp(I - ls, 0.0, 1.0);
    vec4 G = mix(vec4(UnderColor, 0.0), vec4(GlowColor, 1.0), clamp(o * I, 0.0, 1.0));
    gl_FragColor = clamp(mix(G, mask * R, mask), 0.0, 1.0);
}
