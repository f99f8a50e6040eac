// SuperformulaShader: created with the set, not drawn by the main view.
#include "SuperformulaParams.glsl"
uniform vec4 Cmain;
uniform vec4 Cout;
uniform vec4 Caround;

void main()
{
    gl_FragColor = Cmain * 0.0;
}
