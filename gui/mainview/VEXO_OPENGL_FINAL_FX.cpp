#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"

#include <cstring>

namespace
{
constexpr int renderPeriodMs = 10;
} // namespace

VEXO_OPENGL_FINAL_FX::VEXO_OPENGL_FINAL_FX()
{
    setOpaque(true);
    startTimer(renderPeriodMs);
}

VEXO_OPENGL_FINAL_FX::~VEXO_OPENGL_FINAL_FX()
{
    stopTimer();
}

void VEXO_OPENGL_FINAL_FX::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(standInColour));
    if (fadeLevel > 0.0f)
        g.fillAll(juce::Colours::black.withAlpha(juce::jlimit(0.0f, 1.0f, fadeLevel)));
}

void VEXO_OPENGL_FINAL_FX::timerCallback()
{
    while (queue.pop() != nullptr)
    {
    }
}

void VEXO_OPENGL_FINAL_FX::setAudioRunning(bool running)
{
    if (audioRunning == running)
        return;
    audioRunning = running;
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
    elements.clear();
    elements.reserve(views.size());
    for (NodeViewState* v : views)
    {
        Element e;
        e.view.reset(v);
        elements.push_back(std::move(e));
    }
    views.clear();
}

int VEXO_OPENGL_FINAL_FX::findElementNamed(const char* tag) const
{
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const NodeViewState* v = elements[i].view.get();
        if (v != nullptr && std::strstr(v->finalLabel, tag) != nullptr)
            return static_cast<int>(i);
    }
    return -1;
}

void VEXO_OPENGL_FINAL_FX::setElementText(int index, const char* text, bool second)
{
    if (!isElementIndex(index) || text == nullptr)
        return;
    juce::String& slot = element(index).texts[second ? 1 : 0];
    const juce::String t = juce::String::fromUTF8(text).substring(0, nameSize - 1);
    if (slot == t)
        return;
    slot = t;
    repaint();
}

void VEXO_OPENGL_FINAL_FX::applySetting(int index, bool value)
{
    switch (index)
    {
    case 0:
    case 1:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
        settings[size_t(index)] = value;
        break;
    default:
        break;
    }
}
