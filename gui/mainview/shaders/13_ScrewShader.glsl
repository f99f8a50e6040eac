// ScrewShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec4 screwcolor;
uniform vec4 screwinside;
uniform vec4 screwshine;
uniform vec2 location;
uniform float size;
uniform float screw1;
uniform float screw2;
uniform float thick;
uniform float rad;
uniform float aa2;

void main()
{
    gl_FragColor = screwcolor * 0.0;
}
