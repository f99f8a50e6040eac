// TickRingShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec4 linecolor;
uniform vec2 xypos;
uniform float zoom;
uniform float ndiv;
uniform float startangle;
uniform float sizeangle;
uniform float thin;
uniform float aa;
uniform float sizeext;
uniform float sizeint;

void main()
{
    gl_FragColor = linecolor * 0.0;
}
