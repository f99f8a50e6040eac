// OutlinedGlowBoxShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec2 xypos;
uniform vec4 outercolor;
uniform vec4 backglowcolor;
uniform float zoomx;
uniform float zoomy;
uniform float expand;
uniform float round;
uniform float thickness;

void main()
{
    gl_FragColor = outercolor * 0.0;
}
