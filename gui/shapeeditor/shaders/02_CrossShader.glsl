// CrossShader: a plus sign of half-length min(W, H) * lengthUV around centerUV (a fraction of
// the target); a large justvertical leaves only the vertical bar.
uniform vec2 iResolution;
uniform vec4 color;
uniform vec2 centerUV;
uniform float lengthUV;
uniform float justvertical;
uniform float thick;

void main()
{
    float W = iResolution.x;
    float H = iResolution.y;
    float thickness = max(max(W * lengthUV * thick, H * lengthUV * thick), 1.0);
    vec2 d = abs(centerUV - pixelPos / iResolution) * iResolution;
    float len = min(W, H) * lengthUV;
    bool inside = min(d.x, d.y + justvertical) < thickness && max(d.x, d.y) < len;
    gl_FragColor = inside ? color : vec4(0.0);
}
