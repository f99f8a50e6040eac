// NoisyGlowShader: a flickering white light at location (a per-pixel hash of pixelPos + time
// varies its falloff), with a thin ring when sel > 0.
uniform vec2 iResolution;
uniform vec2 location;
uniform float selalpha;
uniform float time;
uniform float sel;

float hash(vec2 v)
{
    vec3 p3 = fract(0.1031 * vec3(v.x, v.y, v.x));
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

#include "PointLight.glsl"

void main()
{
    float d = distanceToLocation();
    float e = abs(23.0 * d - 0.1);
    float h = hash(pixelPos + time);
    float I = 1.0 / ((10.0 + 3.1 * h) * e);
    if (sel > 0.0)
    {
        float r = 15.1 * d - 0.22 * sel;
        I += 1.0 / (8000.0 * r * r * r * r);
    }
    gl_FragColor = vec4(1.0, 1.0, 1.0, clamp(I, 0.0, 1.0) * selalpha);
}
