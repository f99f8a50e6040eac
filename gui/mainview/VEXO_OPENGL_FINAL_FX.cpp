/*
 * Builds and tears down the view's OpenGL surface and carries changes from the message thread into
 * the model that the render thread draws. A new element list travels as a record through the queue
 * and takes effect when it is drained; the smaller element changes write to the model at once
 * under the element lock. Size, spectrum and run state are plain atomic stores that the next frame
 * picks up. Teardown goes in order: the timer stops, a held press is ended, and then OpenGL shuts
 * down.
 */
#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"

#include "gui/mainview/MainViewImages.h"
#include "gui/mainview/MainViewShaders.h"
#include "gui/shell/GuiClock.h"

#include <cstring>

namespace
{
constexpr int viewTickMs = 10;
constexpr int initialWidth = 600;
constexpr int initialHeight = 400;
} // namespace

VEXO_OPENGL_FINAL_FX::VEXO_OPENGL_FINAL_FX()
{
    setOpaque(true);
    lastTick = GuiClock::now();
    startTimer(viewTickMs);
    setSize(initialWidth, initialHeight);
}

VEXO_OPENGL_FINAL_FX::~VEXO_OPENGL_FINAL_FX()
{
    stopTimer();
    abandonPress();
    // Waits for the render thread, which runs shutdown; no lock of ours is held meanwhile.
    shutdownOpenGL();
    juce::ImageCache::releaseUnusedImages();
}

void VEXO_OPENGL_FINAL_FX::initialise()
{
    // The slot number indexes both the source table and the array that drawFrame picks its shaders
    // from, so reordering the sources means changing the mainviewshader constants with them.
    for (int slot = 0; slot < shaderCount; ++slot)
        shaders[size_t(slot)] = std::make_unique<juce::OpenGLGraphicsContextCustomShader>(
            juce::String(mainViewShaderSources[slot]));
    const juce::Image background = mainViewBackgroundImage();
    if (background.isValid())
        texture.loadImage(background);
}

void VEXO_OPENGL_FINAL_FX::shutdown()
{
    for (auto& s : shaders)
        s.reset();
    // The texture is loaded only from a valid picture, so there may be none to release.
    if (texture.getTextureID() != 0)
        texture.release();
}

void VEXO_OPENGL_FINAL_FX::render()
{
    const juce::ScopedLock sl(elementLock);
    ::drainRenderQueue(queue, model);
    drawFrame();
}

void VEXO_OPENGL_FINAL_FX::drainRenderQueue()
{
    const juce::ScopedLock sl(elementLock);
    ::drainRenderQueue(queue, model);
}

int VEXO_OPENGL_FINAL_FX::getNumElements() const
{
    const juce::ScopedLock sl(elementLock);
    return model.size();
}

FrameStats VEXO_OPENGL_FINAL_FX::lastFrameStats() const
{
    const juce::ScopedLock sl(elementLock);
    return drawer.stats;
}

void VEXO_OPENGL_FINAL_FX::resized()
{
    viewWidth.store(getWidth(), std::memory_order_relaxed);
    viewHeight.store(getHeight(), std::memory_order_relaxed);
    // A view of no height keeps its last aspect instead of dividing by zero; 600 by 400 gives 1.5.
    if (getHeight() > 0)
        viewAspect.store(float(getWidth()) / float(getHeight()), std::memory_order_relaxed);
}

void VEXO_OPENGL_FINAL_FX::setAudioRunning(bool running)
{
    if (audioRunning.load(std::memory_order_relaxed) == running)
        return;
    audioRunning.store(running, std::memory_order_relaxed);
    repaint();
}

void VEXO_OPENGL_FINAL_FX::setRedrawHold(bool hold)
{
    if (redrawHold == hold)
        return;
    redrawHold = hold;
    repaint();
}

void VEXO_OPENGL_FINAL_FX::setElementList(std::vector<NodeViewState*>& views)
{
    auto record = std::make_unique<RenderQueueRecord>();
    record->kind = RenderQueueRecord::elementList;
    record->list = std::make_unique<DisplayElements::ElementList>();
    record->list->reserve(views.size());
    for (NodeViewState* v : views)
        record->list->emplace_back(v);
    // The caller gets its vector back empty, so it cannot queue the same snapshots a second time.
    views.clear();
    queue.push(std::move(record));
    repaint();
}

void VEXO_OPENGL_FINAL_FX::setSpectrumBands(const float* bands, bool frozen, float position)
{
    if (bands == nullptr)
        return;
    // The search by name, and the lock it needs, is paid for only while the index is still -1.
    if (model.spectrumElement.load(std::memory_order_relaxed) == -1)
    {
        const juce::ScopedLock sl(elementLock);
        model.spectrumElement.store(model.findElementNamed(":FFTVISUAL"),
                                    std::memory_order_relaxed);
    }
    if (model.spectrumElement.load(std::memory_order_relaxed) == -1)
        return; // nothing shows it yet: dropped
    for (int k = 0; k < spectrumBands; ++k)
        spectrum[k].store(bands[k], std::memory_order_relaxed);
    // Only the step from running to frozen takes a new start, so repeated frozen calls leave the
    // picture still. Position 0.25 is stored as 50, which the frame uses as its time.
    if (!freezeFlag.load(std::memory_order_relaxed) && frozen)
        freezeStart.store(position * 200.0f, std::memory_order_relaxed);
    freezeFlag.store(frozen, std::memory_order_relaxed);
}

void VEXO_OPENGL_FINAL_FX::requestFrame()
{
    if (isVisible())
        frameRequest.store(true, std::memory_order_relaxed);
}

void VEXO_OPENGL_FINAL_FX::setElementText(int index, const char* text, bool flash)
{
    const juce::ScopedLock sl(elementLock);
    model.setElementText(index, text, flash);
}

void VEXO_OPENGL_FINAL_FX::setElementShown(int index, bool shown)
{
    const juce::ScopedLock sl(elementLock);
    model.setElementShown(index, shown);
}

void VEXO_OPENGL_FINAL_FX::findAutoRecordElement(float value)
{
    const juce::ScopedLock sl(elementLock);
    model.findAutoRecordElement(value);
}

void VEXO_OPENGL_FINAL_FX::clearElementFlashes()
{
    const juce::ScopedLock sl(elementLock);
    model.clearElementFlashes();
}

bool VEXO_OPENGL_FINAL_FX::setElementValue(int index, int phase, float value)
{
    const juce::ScopedLock sl(elementLock);
    return model.setElementValue(index, phase, value);
}

void VEXO_OPENGL_FINAL_FX::setHostParameters(std::vector<ParamMapEntry*>* list)
{
    const juce::ScopedLock sl(elementLock);
    model.setHostParameters(list);
    // Taken from the model rather than from the argument, so that view and model agree on the
    // list.
    hostParameters = model.hostParameters;
}
