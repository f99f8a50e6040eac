// LcdShader: the dark pixel grid of an LCD screen, lines every n pixels.
uniform vec2 iResolution;
uniform float rparam1; // strength
uniform float rparam2; // pitch

void main()
{
    float n = 2.0 + floor(rparam2 * 5.0);
    bool onLine = int(mod(pixelPos.y, n)) == 0 || int(mod(pixelPos.x, n)) == 0;
    gl_FragColor = onLine ? vec4(0.00001, 0.00001, 0.00001, rparam1) : vec4(1.0, 1.0, 1.0, 0.0);
}
