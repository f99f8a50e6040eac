// ButtonFrameShader: created with the set, not drawn by the main view.
#include "ButtonParams.glsl"
uniform float borderw;
uniform float borderh;

void main()
{
    gl_FragColor = unpressedcolor * mainalpha * 0.0;
}
