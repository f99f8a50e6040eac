// PointShader: a point's white light at location (x a fraction of the width, y of the height
// from the top), with a ring whose radius grows with sel when sel > 0.
uniform vec2 iResolution;
uniform vec2 location;
uniform float sel;
uniform float alpha;

#include "PointLight.glsl"

void main()
{
    float d = distanceToLocation();
    float e = 23.0 * d - 0.1;
    float I = 1.0 / (10000.0 * e * e * e * e);
    if (sel > 0.0)
        I += ringLight(d, sel);
    gl_FragColor = vec4(1.0, 1.0, 1.0, alpha * clamp(I, 0.0, 1.0));
}
