// KnobBodyShader: created with the set, not drawn by the main view.
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float rparam1;
uniform float rparam2;
uniform float rparam3;
uniform float rparam4;
uniform float rparam5;
uniform float rparam6;
uniform float rparam7;
uniform float rparam9;
uniform float rparamA;
uniform float rparamB;
uniform float rparamF;
uniform float rparamK;
uniform float rparamL;
uniform float rparamM;
uniform float rparamN;
uniform float av;
uniform float N;
uniform float Cupmetallike;
uniform float zoom;
uniform float black;
uniform vec3 CranColor;
uniform vec3 CupColor;
uniform vec3 AroundCupColor;

void main()
{
    gl_FragColor = vec4(CupColor, 0.0);
}
