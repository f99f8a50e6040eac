// NoiseFillShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec4 backcolor;
uniform float rparam1;
uniform float rparam2;
uniform float rparam3;
uniform float rparam4;
uniform float Time;

void main()
{
    gl_FragColor = backcolor;
}
