// DoubleArrowShader: two tapered notches at c_dist on opposite sides of pos (pos.y counted from
// the bottom), turned by angle; reduce scales the picture down, aa softens its edge.
uniform vec2 iResolution;
uniform vec4 arrow_color;
uniform vec2 pos;
uniform float c_dist;
uniform float notchSize;
uniform float skew;
uniform float reduce;
uniform float aa;
uniform float angle;

// smoothstep whose edges may come in either order.
float ramp(float e0, float e1, float x)
{
    float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

float notch(vec2 uv, float an)
{
    float c = cos(an);
    float s = sin(an);
    uv = vec2(c * uv.x - s * uv.y, s * uv.x + c * uv.y);
    uv.y += c_dist;
    uv.x /= ((uv.y + notchSize) / (2.0 * notchSize)) * (skew - 1.0) + 1.0;
    uv.y /= 2.75;
    return ramp(aa, 0.01, length(max(abs(uv) - notchSize, 0.0)));
}

void main()
{
    float W = iResolution.x;
    float H = iResolution.y;
    vec2 uv = (2.0 * pixelPos - iResolution) / H;
    uv.x -= (2.0 * pos.x - 1.0) * W / H;
    uv.y += 2.0 * pos.y - 1.0;
    uv *= reduce;
    float n = notch(uv, angle) + notch(uv, angle + 3.14159265);
    gl_FragColor = vec4(arrow_color.rgb, arrow_color.a * n);
}
