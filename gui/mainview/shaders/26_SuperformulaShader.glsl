// SuperformulaShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec2 sym;
uniform vec2 decal;
uniform vec2 deform;
uniform float redux;
uniform float thin;
uniform float curveA;
uniform float curveB;
uniform float curveC;
uniform float curveD;
uniform float curveE;
uniform float curveF;
uniform float curveG;
uniform float curveH;
uniform float curveI;
uniform float curveJ;
uniform float TIM1;
uniform float RAD;
uniform vec4 Cmain;
uniform vec4 Cout;
uniform vec4 Caround;

void main()
{
    gl_FragColor = Cmain * 0.0;
}
