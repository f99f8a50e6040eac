// BackgroundGridShader: a panel with one-pixel grid lines on every cell boundary, counted from
// its top-left corner, darkening linearly toward its bottom.
uniform vec2 iResolution; // the panel's size
uniform vec2 ustart;      // its top-left corner
uniform vec3 backcolor;
uniform vec3 gridcolor;
uniform vec2 gridXY;
uniform float gridalpha;
uniform float gradientbottom;

void main()
{
    vec2 U = pixelPos - ustart - 0.5;
    float shade = gradientbottom * clamp(U.y / iResolution.y, 0.0, 1.0);
    vec2 cell = (iResolution - 1.0) / gridXY;
    float line = min(abs(mod(U.x + 1.0, cell.x) - 1.0), abs(mod(U.y + 1.0, cell.y) - 1.0));
    float g = clamp((1.0 - line) * gridalpha, 0.0, 1.0);
    gl_FragColor = vec4(mix(mix(backcolor, vec3(0.0), shade), gridcolor, g), 1.0);
}
