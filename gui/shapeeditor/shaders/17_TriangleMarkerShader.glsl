// TriangleMarkerShader: the glowing outline of a small triangle pointing right at x = location
// of the width, 2 % of the height below the top edge; orange, or blue for a negative offset.
uniform vec2 iResolution;
uniform float location;
uniform float glow;
uniform float alpha;
uniform float is_negative_blue;

// Distance to the segment a-b where the perpendicular's foot falls inside it, else 1.
float sideDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float t = dot(p - a, ab) / dot(ab, ab);
    if (t < 0.0 || t > 1.0)
        return 1.0;
    return length(p - (a + t * ab));
}

void main()
{
    float W = iResolution.x;
    float H = iResolution.y;
    vec2 uv = (pixelPos - iResolution / 2.0) / H;
    float s = 1.0 / 76.0;
    uv.x += (0.5 - location - 0.35 * s) * W / H;
    uv.y += 0.48;
    vec2 A = s * vec2(-0.5, -0.866);
    vec2 B = s * vec2(1.0, 0.0);
    vec2 C = s * vec2(-0.5, 0.866);
    vec2 ca = normalize(A - C);
    float lineCA = abs(ca.x * (uv.y - C.y) - ca.y * (uv.x - C.x));
    float m = min(min(sideDistance(uv, A, B), sideDistance(uv, B, C)), lineCA);
    if (m > 0.005)
        m = 1.0;
    m = clamp(m, 0.0, 1.0);
    float g = m * glow;
    float k = 1.5 / pow(2.0, 500.0 * g);
    vec3 c = is_negative_blue > 0.5 ? vec3(0.0, 0.667 * k, k) : vec3(k, 0.667 * k, 0.0);
    gl_FragColor = mix(vec4(c, alpha), vec4(0.0), m);
}
