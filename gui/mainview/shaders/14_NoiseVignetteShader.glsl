// NoiseVignetteShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec3 backcolor;
uniform float rparam1;
uniform float rparam2;
uniform float rparam3;
uniform float rparam4;

void main()
{
    gl_FragColor = vec4(backcolor, 1.0);
}
