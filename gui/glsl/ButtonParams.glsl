// The button shape's parameters, shared by the button and its frame: place, colour, zoom,
// rounding, shadow, antialiasing and alpha.
uniform vec2 iResolution;
uniform vec2 xypos;
uniform vec4 unpressedcolor;
uniform float zoomx;
uniform float zoomy;
uniform float round;
uniform float shadow;
uniform float AA;
uniform float mainalpha;
