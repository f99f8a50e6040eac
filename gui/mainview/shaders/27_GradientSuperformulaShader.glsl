// GradientSuperformulaShader: created with the set, not drawn by the main view.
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
uniform vec4 Cmain1;
uniform vec4 Cmain2;
uniform vec4 Cout;
uniform vec4 Caround;
uniform vec2 grcenter;
uniform float grexp;
uniform float grangle;

void main()
{
    gl_FragColor = Cmain1 * 0.0;
}
