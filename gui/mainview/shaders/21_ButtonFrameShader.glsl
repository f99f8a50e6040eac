// ButtonFrameShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec2 xypos;
uniform vec4 unpressedcolor;
uniform float zoomx;
uniform float zoomy;
uniform float round;
uniform float shadow;
uniform float AA;
uniform float mainalpha;
uniform float borderw;
uniform float borderh;

void main()
{
    gl_FragColor = unpressedcolor * mainalpha * 0.0;
}
