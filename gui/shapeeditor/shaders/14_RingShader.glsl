// RingShader: a tinted ring alone at location, its radius growing with sel.
uniform vec2 iResolution;
uniform vec2 location;
uniform float sel;
uniform float alpha;

#include "PointLight.glsl"

void main()
{
    float I = clamp(ringLight(distanceToLocation(), sel), 0.0, 1.0);
    gl_FragColor = vec4(0.8, 0.6, 0.6, 0.8 * alpha * I);
}
