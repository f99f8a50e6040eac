/*
 * Turns packed ARGB colours into float channels and writes uniforms by name; each setter looks its
 * location up in program while glUniform writes to the program in use, so the two must be the
 * same.
 */
#pragma once

#include <juce_opengl/juce_opengl.h>

#include <cstdint>

// Uniform setters by name for the views' custom shaders (render thread, program in use).
namespace gluniforms
{
// An ARGB colour as channels in [0, 1].
struct Rgba
{
    float r, g, b, a;
};

// For 0x80FF0000 this gives r 1, g 0, b 0 and a 128/255, about 0.502.
inline Rgba rgba(uint32_t argb)
{
    return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
            float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f};
}

struct Uniforms
{
    GLuint program;

    // A name the linked program does not use gives -1, and glUniform ignores that location without
    // an error.
    GLint at(const char* n) const { return juce::gl::glGetUniformLocation(program, n); }
    void f(const char* n, float v) const { juce::gl::glUniform1f(at(n), v); }
    void v2(const char* n, float a, float b) const { juce::gl::glUniform2f(at(n), a, b); }
    void v3(const char* n, float a, float b, float c) const
    {
        juce::gl::glUniform3f(at(n), a, b, c);
    }
    void v4(const char* n, float a, float b, float c, float d) const
    {
        juce::gl::glUniform4f(at(n), a, b, c, d);
    }
    void fv(const char* n, const float* v, int count) const
    {
        juce::gl::glUniform1fv(at(n), count, v);
    }
    void rgb(const char* n, const float* c) const { v3(n, c[0], c[1], c[2]); }
    void rgb(const char* n, uint32_t argb) const
    {
        const Rgba c = rgba(argb);
        v3(n, c.r, c.g, c.b);
    }
    // The top byte of c is dropped; alpha takes its place.
    void argb(const char* n, uint32_t c, float alpha) const
    {
        const Rgba k = rgba(c);
        v4(n, k.r, k.g, k.b, alpha);
    }
};
} // namespace gluniforms
