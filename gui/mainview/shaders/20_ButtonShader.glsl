// ButtonShader: created with the set, not drawn by the main view.
#include "ButtonParams.glsl"

void main()
{
    gl_FragColor = unpressedcolor * mainalpha * 0.0;
}
