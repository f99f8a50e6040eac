// The stripes' parameters, shared by the diagonal and the transposed ones: frequency, tilt,
// thickness, antialiasing, offset and colour.
uniform vec2 iResolution;
uniform float Frequence;
uniform float Tilt;
uniform float Thikness;
uniform float AA;
uniform float Decal;
uniform vec4 Colorstripe;
