// StripeShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform float Time;
uniform float Frequence;
uniform float Orientation;
uniform float Thickness;
uniform float Smooth;
uniform float Alpha;
uniform vec3 stripcolour;

void main()
{
    gl_FragColor = vec4(stripcolour, Alpha * 0.0);
}
