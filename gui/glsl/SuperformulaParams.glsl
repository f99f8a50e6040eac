// The superformula shape's parameters, shared by its plain and gradient variants: symmetry,
// offset and deformation, reduction and thinness, the ten curve terms, time and radius.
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
