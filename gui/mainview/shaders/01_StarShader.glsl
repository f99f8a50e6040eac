// StarShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform float centerx;
uniform float centery;
uniform float xyres;
uniform float size;
uniform float inside;
uniform float angle;
uniform vec3 starcolor;
uniform float alpha;

void main()
{
    gl_FragColor = vec4(starcolor, alpha * 0.0);
}
