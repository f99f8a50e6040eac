// TransposedStripeShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform float Frequence;
uniform float Tilt;
uniform float Thikness;
uniform float AA;
uniform float Decal;
uniform vec4 Colorstripe;

void main()
{
    gl_FragColor = Colorstripe * 0.0;
}
