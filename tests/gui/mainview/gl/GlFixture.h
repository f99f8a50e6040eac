// A small window with an OpenGL context of JUCE's default version on the test's display (these
// tests run under tools/scripts/with-xvfb.sh), and a way to run code on its render thread and
// read back what it drew.
#pragma once

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gltest
{
// JUCE sets X up for threads (XInitThreads, its error handlers) only in a stand-alone
// application; the render thread and the message thread share the display here, so this test
// binary counts as one. Nothing ever calls the factory.
inline juce::JUCEApplicationBase* noApplication()
{
    return nullptr;
}
inline const bool standalone = []
{
    juce::JUCEApplicationBase::createInstance = &noApplication;
    return true;
}();

// RGBA pixels read back, rows from the top.
struct Pixels
{
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[size_t((y * w + x) * 4)]; }
    int red(int x, int y) const { return at(x, y)[0]; }
    int green(int x, int y) const { return at(x, y)[1]; }
    int blue(int x, int y) const { return at(x, y)[2]; }
};

class GlWindow : private juce::OpenGLRenderer
{
public:
    static constexpr int width = 160;
    static constexpr int height = 80;

    GlWindow()
    {
        window.setOpaque(true);
        window.setBounds(0, 0, width, height);
        window.addToDesktop(0);
        window.setVisible(true);
        context.setRenderer(this);
        context.setComponentPaintingEnabled(false);
        context.setContinuousRepainting(false);
        context.attachTo(window);
    }
    ~GlWindow() override
    {
        context.detach();
        window.removeFromDesktop();
    }

    // Runs task on the render thread in a frame whose framebuffer was cleared to black; false
    // when no frame came within the time.
    bool run(std::function<void(juce::OpenGLContext&)> task, int timeoutMs = 20000)
    {
        pending = std::move(task);
        done = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done && std::chrono::steady_clock::now() < end)
        {
            context.triggerRepaint();
            testsupport::runMessageLoopFor(20);
        }
        return done;
    }

    // Render thread: the framebuffer as it is now.
    static Pixels read(int w, int h)
    {
        using namespace juce::gl;
        Pixels p;
        p.w = w;
        p.h = h;
        std::vector<uint8_t> up(size_t(w * h * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
        p.rgba.resize(up.size());
        for (int y = 0; y < h; ++y)
            std::copy_n(&up[size_t((h - 1 - y) * w * 4)], w * 4, &p.rgba[size_t(y * w * 4)]);
        return p;
    }

    juce::OpenGLContext context;

private:
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}
    void renderOpenGL() override
    {
        if (done || !pending)
            return;
        juce::OpenGLHelpers::clear(juce::Colours::black);
        pending(context);
        pending = nullptr;
        done = true;
    }

    juce::Component window;
    std::function<void(juce::OpenGLContext&)> pending;
    std::atomic<bool> done{false};
};
// A render hook's record of the frames a component drew: mix it into a test subclass whose
// render() calls take() after drawing.
class FrameTap
{
public:
    // Render thread, after the component drew: reads its frame back; ms is what it took.
    void take(const juce::Component& c, juce::OpenGLContext& context, double ms = 0.0)
    {
        const auto scale = context.getRenderingScale();
        Pixels p = GlWindow::read(juce::roundToInt(c.getWidth() * scale),
                                  juce::roundToInt(c.getHeight() * scale));
        const std::lock_guard<std::mutex> l(lock);
        last = std::move(p);
        lastMs = ms;
        ++frames;
    }
    Pixels lastPixels()
    {
        const std::lock_guard<std::mutex> l(lock);
        return last;
    }
    int frameCount()
    {
        const std::lock_guard<std::mutex> l(lock);
        return frames;
    }
    double lastFrameMs()
    {
        const std::lock_guard<std::mutex> l(lock);
        return lastMs;
    }

private:
    std::mutex lock;
    Pixels last;
    double lastMs = 0.0;
    int frames = 0;
};

// Uniform setters for the shader tests (render thread, program in use).
inline void set1(GLuint p, const char* n, float v)
{
    juce::gl::glUniform1f(juce::gl::glGetUniformLocation(p, n), v);
}
inline void set2(GLuint p, const char* n, float a, float b)
{
    juce::gl::glUniform2f(juce::gl::glGetUniformLocation(p, n), a, b);
}
inline void set3(GLuint p, const char* n, float a, float b, float c)
{
    juce::gl::glUniform3f(juce::gl::glGetUniformLocation(p, n), a, b, c);
}
inline void set4(GLuint p, const char* n, float a, float b, float c, float d)
{
    juce::gl::glUniform4f(juce::gl::glGetUniformLocation(p, n), a, b, c, d);
}

using Setter = std::function<void(GLuint)>;

// Fills the whole window through the fragment shader `source` over black, with iResolution and
// what `set` sets, and reads it back; empty pixels when no frame came.
inline Pixels fillWithShader(GlWindow& window, const char* source, const Setter& set)
{
    using namespace juce::gl;
    constexpr int W = GlWindow::width;
    constexpr int H = GlWindow::height;
    Pixels out;
    window.run(
        [&](juce::OpenGLContext& c)
        {
            std::unique_ptr<juce::LowLevelGraphicsContext> g(
                juce::createOpenGLGraphicsContext(c, W, H));
            juce::OpenGLGraphicsContextCustomShader s(source);
            s.onShaderActivated = [&](juce::OpenGLShaderProgram& p)
            {
                set2(p.getProgramID(), "iResolution", float(W), float(H));
                set(p.getProgramID());
            };
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            s.fillRect(*g, {0, 0, W, H});
            g.reset();
            out = GlWindow::read(W, H);
        });
    return out;
}

// Compiles and links each of `count` fragment shaders in the window's context: the error of each
// that fails, by "slot name". `ran` says whether a frame came at all.
inline std::map<std::string, std::string> compileFailures(GlWindow& window,
                                                          const char* const* sources,
                                                          const char* const* names, int count,
                                                          bool& ran)
{
    std::map<std::string, std::string> failures;
    ran = window.run(
        [&](juce::OpenGLContext& c)
        {
            std::unique_ptr<juce::LowLevelGraphicsContext> g(
                juce::createOpenGLGraphicsContext(c, GlWindow::width, GlWindow::height));
            for (int slot = 0; slot < count; ++slot)
            {
                juce::OpenGLGraphicsContextCustomShader s(sources[slot]);
                const juce::Result r = s.checkCompilation(*g);
                if (r.failed())
                    failures[std::to_string(slot) + " " + names[slot]] =
                        r.getErrorMessage().toStdString();
            }
        });
    return failures;
}

// A test of one view's shaders in a real window: draw(slot, set) fills the whole window through
// the shader of that slot over black and reads it back; expectEveryProgramLinks() compiles and
// links all of them.
class ShaderFixture : public ::testing::Test
{
protected:
    ShaderFixture(const char* const* shaderSources, const char* const* shaderNames, int count)
        : sources(shaderSources), names(shaderNames), nbrShaders(count)
    {
    }

    juce::ScopedJuceInitialiser_GUI juce;
    GlWindow window;
    static constexpr int W = GlWindow::width;
    static constexpr int H = GlWindow::height;

    Pixels draw(int slot, const Setter& set)
    {
        Pixels out = fillWithShader(window, sources[slot], set);
        EXPECT_FALSE(out.rgba.empty()) << "no frame";
        return out;
    }

    // A failure names each shader that does not compile or link, with its error.
    void expectEveryProgramLinks()
    {
        bool ran = false;
        const auto failures = compileFailures(window, sources, names, nbrShaders, ran);
        ASSERT_TRUE(ran);
        for (const auto& [slot, error] : failures)
            ADD_FAILURE() << "slot " << slot << ": " << error;
    }

private:
    const char* const* sources;
    const char* const* names;
    int nbrShaders;
};
} // namespace gltest
