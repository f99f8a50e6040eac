// DiscShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec2 location;
uniform float ray;
uniform float aa;
uniform vec4 color;

void main()
{
    float d = length(pixelPos - location) - ray;
    gl_FragColor = color * (1.0 - smoothstep(0.0, max(aa, 0.0001), d));
}
