// PanelShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec2 location;
uniform vec2 size;
uniform float rectAlpha;
uniform float edgeSoftness;
uniform float edgeAlpha;
uniform float radius;
uniform vec3 color;
uniform vec3 edgecolor;
uniform float gradientcolor;
uniform float whitenoise;
uniform float edgegradient;
uniform float vignette;
uniform float vignetteAlpha;
uniform float timefornoise;
uniform float gradbot;
uniform float gradup;

void main()
{
    gl_FragColor = vec4(color, rectAlpha);
}
