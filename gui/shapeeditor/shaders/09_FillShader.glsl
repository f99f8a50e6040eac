// FillShader: a solid rectangle.
uniform vec4 fillcolor;

void main()
{
    gl_FragColor = fillcolor;
}
