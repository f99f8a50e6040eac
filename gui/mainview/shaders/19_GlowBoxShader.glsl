// GlowBoxShader: full light inside a rounded box (half-size zoomx, zoomy in heights, corner
// round) with an exponential falloff outside.
uniform vec2 iResolution;
uniform vec2 xypos;
uniform vec3 lightcolor;
uniform vec3 backglowcolor;
uniform float zoomx;
uniform float zoomy;
uniform float round;
uniform float glowsize;
uniform float mainalpha;

float boxDistance(vec2 p, vec2 b)
{
    vec2 d = abs(p) - b;
    return min(max(d.x, d.y), 0.0) + length(max(d, 0.0));
}

void main()
{
    vec2 uv = pixelPos / iResolution;
    uv.x *= iResolution.x / iResolution.y;
    uv -= xypos;
    float outside = clamp(boxDistance(uv, vec2(zoomx - round, zoomy - round)) - round, 0.0, 1.0);
    float glow = clamp(exp(-glowsize * max(outside, 0.0)), 0.0, 1.0);
    gl_FragColor = clamp(vec4(mix(backglowcolor, lightcolor, glow), mainalpha * glow), 0.0, 1.0);
}
