#pragma once

// Stateless block kernels of the distortion types. dst may equal src. The vector kernels work on
// groups of four floats: they read and write nbrSpl rounded up to a multiple of 4, so both
// buffers must hold that many. shapeBlockTanhTable touches exactly nbrSpl floats and needs the
// shaper bag to have been built (ShaperBag::useInstance()). nbrSpl <= 0 does nothing.
namespace mfx::pi::cdsp
{

// Clamped to [-1, 1] ("Hardclip").
void shapeBlockHardclip(float dst[], const float src[], int nbrSpl);

// Square root of the magnitude by halving the exponent, the sign flipped for odd exponents;
// values below 2^-125 in magnitude become +0 ("Bad mood").
void shapeBlockBadMood(float dst[], const float src[], int nbrSpl);

// The tanh table per sample ("Tanh", and the second step of "Bounce").
void shapeBlockTanhTable(float dst[], const float src[], int nbrSpl);

// The mantissa's fraction f becomes about f^2 ("Light 1").
void shapeBlockMantissaSq(float dst[], const float src[], int nbrSpl);

// The fraction f becomes about f - 6.71875 (f - f^2)^2, never below 0 ("Light 2").
void shapeBlockMantissaPoly(float dst[], const float src[], int nbrSpl);

// The signed power of two at or below the magnitude ("Light 3").
void shapeBlockLight3(float dst[], const float src[], int nbrSpl);

} // namespace mfx::pi::cdsp
