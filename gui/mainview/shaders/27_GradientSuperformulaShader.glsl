// GradientSuperformulaShader: created with the set, not drawn by the main view.
#include "SuperformulaParams.glsl"
uniform vec4 Cmain1;
uniform vec4 Cmain2;
uniform vec4 Cout;
uniform vec4 Caround;
uniform vec2 grcenter;
uniform float grexp;
uniform float grangle;

void main()
{
    gl_FragColor = Cmain1 * 0.0;
}
