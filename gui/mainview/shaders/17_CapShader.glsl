// CapShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec4 aroundcolor;
uniform vec4 cupcolor;
uniform vec2 xypos;
uniform float zoom;
uniform float aa;
uniform float Edge;

void main()
{
    gl_FragColor = cupcolor * 0.0;
}
