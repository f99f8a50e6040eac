// TransposedStripeShader: created with the set, not drawn by the main view.
#include "StripeParams.glsl"

void main()
{
    gl_FragColor = Colorstripe * 0.0;
}
