// GridShader: the curve area's background with one-pixel grid lines on every cell boundary
// counted from ustart; hreduce thins or removes the horizontal lines. On small areas the grid
// colour is limited (30 % at a height of 300 pixels, full from 1000 up). pixsize is kept for the
// setters and not used.
uniform vec2 iResolution;
uniform vec2 ustart;
uniform vec4 backcolor;
uniform vec4 gridcolor;
uniform vec2 gridXY;
uniform float pixsize;
uniform float hreduce;

void main()
{
    vec2 U = pixelPos - ustart - 0.5;
    vec2 cell = (iResolution - 1.0) / gridXY;
    float d = min(abs(mod(U.x + 1.0, cell.x) - 1.0), abs(mod(U.y + 1.0, cell.y) - 1.0) + hreduce);
    float t = clamp(d, 1.0 - clamp(0.001 * iResolution.y, 0.0, 1.0), 1.0);
    gl_FragColor = mix(gridcolor, backcolor, t);
}
