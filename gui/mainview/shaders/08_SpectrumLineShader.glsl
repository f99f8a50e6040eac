// SpectrumLineShader: the spectrum of a spectral freeze as a line, a sum of 32 sines whose
// amplitudes are the band levels, centred in its rectangle and scrolling left; a wide halo
// surrounds it while the spectrum is held.
uniform vec2 iResolution; // the rectangle's size
uniform vec2 location;    // its top-left corner
uniform float iTime;
uniform float invps;
uniform float desktopsc;
uniform float freeze;
uniform float linewidth;
uniform float fft_band[32];
uniform vec4 color;

// The frequency factor of band k is ((k + 2) ^ 2) / 1024.
float oscillation(float t)
{
    float x = 2500.0 * t + 10000.0;
    float s = 0.0;
    s += fft_band[0] * sin(0.00390625 * x);
    s += fft_band[1] * sin(0.00878906 * x);
    s += fft_band[2] * sin(0.01562500 * x);
    s += fft_band[3] * sin(0.02441406 * x);
    s += fft_band[4] * sin(0.03515625 * x);
    s += fft_band[5] * sin(0.04785156 * x);
    s += fft_band[6] * sin(0.06250000 * x);
    s += fft_band[7] * sin(0.07910156 * x);
    s += fft_band[8] * sin(0.09765625 * x);
    s += fft_band[9] * sin(0.11816406 * x);
    s += fft_band[10] * sin(0.14062500 * x);
    s += fft_band[11] * sin(0.16503906 * x);
    s += fft_band[12] * sin(0.19140625 * x);
    s += fft_band[13] * sin(0.21972656 * x);
    s += fft_band[14] * sin(0.25000000 * x);
    s += fft_band[15] * sin(0.28222656 * x);
    s += fft_band[16] * sin(0.31640625 * x);
    s += fft_band[17] * sin(0.35253906 * x);
    s += fft_band[18] * sin(0.39062500 * x);
    s += fft_band[19] * sin(0.43066406 * x);
    s += fft_band[20] * sin(0.47265625 * x);
    s += fft_band[21] * sin(0.51660156 * x);
    s += fft_band[22] * sin(0.56250000 * x);
    s += fft_band[23] * sin(0.61035156 * x);
    s += fft_band[24] * sin(0.66015625 * x);
    s += fft_band[25] * sin(0.71191406 * x);
    s += fft_band[26] * sin(0.76562500 * x);
    s += fft_band[27] * sin(0.82128906 * x);
    s += fft_band[28] * sin(0.87890625 * x);
    s += fft_band[29] * sin(0.93847656 * x);
    s += fft_band[30] * sin(1.00000000 * x);
    s += fft_band[31] * sin(1.06347656 * x);
    return s / 32.0;
}

void main()
{
    vec2 uv = (pixelPos - location) / iResolution;
    uv.y -= 0.5;
    uv.x += mod(iTime * 8.5, 4.0);
    float o = oscillation(uv.x);
    float tg = clamp(fwidth(o) * iResolution.x * 0.5, 0.0, 8.0);
    float v = desktopsc * abs(uv.y - o) / sqrt(tg * tg + 2.0);
    float line = smoothstep(0.0, 0.5, 1.0 - smoothstep(0.0, invps * linewidth, v));
    if (freeze > 0.0)
        line += (1.0 - smoothstep(0.0, invps * linewidth * 150.0, 3.0 * sqrt(v))) * 0.46;
    gl_FragColor = clamp(vec4(1.0, 1.0, 1.0, line) * color, 0.0, 1.0);
}
