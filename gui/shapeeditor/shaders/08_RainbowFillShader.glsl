// RainbowFillShader: the whole fill in a colour gradient at rectAlpha; gradientcolor turns the
// hues. color is kept for the setters and not used.
uniform vec2 iResolution;
uniform float rectAlpha;
uniform vec3 color;
uniform float gradientcolor;

void main()
{
    vec2 uv = pixelPos / iResolution;
    vec3 col = 0.5 + 0.5 * cos(gradientcolor + vec3(uv.x, uv.y, uv.x) + vec3(0.0, 2.0, 4.0));
    gl_FragColor = vec4(col, rectAlpha);
}
