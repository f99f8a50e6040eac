// NotchedCapShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec4 aroundcolor;
uniform vec4 cupcolor;
uniform vec2 xypos;
uniform float zoom;
uniform float CRANNUM;
uniform float CRANSHAPE;
uniform float CRANSHAPEINV;
uniform float CRANSIZE;
uniform float av;
uniform float avADD;
uniform float shineY;
uniform float shineness;
uniform float shinesmooth;
uniform float aa;
uniform float Edge;

void main()
{
    gl_FragColor = cupcolor * 0.0;
}
