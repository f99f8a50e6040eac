// A soft line through location (x of the width, y of the height from the bottom), full colour on
// its centre and fading out over linewidth pixels to both sides: horizontal, vertical with
// VERTICAL_LINE defined, or at the angle rad (pi/2 horizontal, 0 vertical) with ANGLED_LINE.
uniform vec2 iResolution;
uniform vec2 location;
uniform vec3 color;
#ifdef ANGLED_LINE
uniform float rad;
#endif
uniform float linealpha;
uniform float linewidth;

void main()
{
    float H = iResolution.y;
    float lw = linewidth / H;
    vec2 uv = (pixelPos - iResolution / 2.0) / H;
    uv.x += (0.5 - location.x) * iResolution.x / H;
    uv.y += location.y - 0.5;
#if defined(ANGLED_LINE)
    float e = cos(rad) * uv.x + sin(rad) * uv.y;
#elif defined(VERTICAL_LINE)
    float e = uv.x;
#else
    float e = uv.y;
#endif
    float a = clamp(smoothstep(0.0, lw, abs(e)), 0.0, 1.0);
    gl_FragColor = mix(vec4(color, linealpha), vec4(0.0), a);
}
