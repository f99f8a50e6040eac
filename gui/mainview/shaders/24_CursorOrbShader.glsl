// CursorOrbShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoom;
uniform float VALUE01;
uniform float RADIUS;
uniform float RADIUSCURSOR;
uniform float GLOW;
uniform float LIGHTSIZE;
uniform vec3 UnderColor;

void main()
{
    gl_FragColor = vec4(UnderColor, 0.0);
}
