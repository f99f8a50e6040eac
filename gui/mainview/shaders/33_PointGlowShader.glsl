// PointGlowShader: a flickering white point light, a bright ring of radius 0.1 / pointsize
// heights around location.
uniform vec2 iResolution;
uniform vec2 location;
uniform float selalpha;
uniform float time;
uniform float pointsize;
uniform float glowsize;

float hash(vec2 v)
{
    vec3 p3 = fract(vec3(v.x, v.y, v.x) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

void main()
{
    float H = iResolution.y;
    float d = distance(pixelPos / H, vec2(location.x * iResolution.x / H, location.y));
    float ring = max(abs(d * pointsize - 0.1), 0.00001);
    float alpha = clamp(1.0 / ((10.0 + 3.1 * hash(pixelPos + time)) * ring), 0.0, 1.0) * selalpha;
    gl_FragColor = vec4(1.0, 1.0, 1.0, alpha);
}
