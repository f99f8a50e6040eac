// SoftGlowShader: a softer white light at location with a thin ring when sel > 0.
uniform vec2 iResolution;
uniform vec2 location;
uniform float selalpha;
uniform float sel;

#include "PointLight.glsl"

void main()
{
    float d = distanceToLocation();
    float e = abs(23.0 * d - 0.1);
    float I = 1.0 / (100.0 * e * e);
    if (sel > 0.0)
    {
        float r = 15.1 * d - 0.22 * sel;
        I += 1.0 / (8000.0 * r * r);
    }
    gl_FragColor = vec4(1.0, 1.0, 1.0, clamp(I, 0.0, 1.0) * selalpha);
}
