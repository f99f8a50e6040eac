// A main view in a recording parent, bound to a real processor's host parameters, with an
// element list made for the case: knobs, switches, selectors and shape panels whose host
// positions address that processor's parameters. A listener records what the host would see.
#pragma once

#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"

#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiClock.h"
#include "plugin/VexoAudioProcessor.h"
#include "plugin/params/ParamMapEntry.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace mainviewtest
{
constexpr int viewW = 1000;
constexpr int viewH = 400;
const juce::ModifierKeys leftButton(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys rightButton(juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys shiftLeft(juce::ModifierKeys::leftButtonModifier |
                                   juce::ModifierKeys::shiftModifier);

// What a host hears of its parameters: values set and gestures begun and ended.
struct HostLog : juce::AudioProcessorParameter::Listener
{
    struct Event
    {
        int parameter;
        char what; // 'v' value, 'b' gesture begins, 'e' gesture ends
        float value;
    };
    void parameterValueChanged(int i, float v) override { events.push_back({i, 'v', v}); }
    void parameterGestureChanged(int i, bool starting) override
    {
        events.push_back({i, starting ? 'b' : 'e', 0.0f});
    }
    int count(char what) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.what == what ? 1 : 0;
        return n;
    }
    float lastValue() const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->what == 'v')
                return it->value;
        return -1.0f;
    }
    std::vector<Event> events;
};

inline NodeViewState* makeElement(const char* name, int kind, float x, float y, float w, float h,
                                  int hostPosition = -1, float value = 0.0f)
{
    auto* e = new NodeViewState();
    std::snprintf(e->finalLabel, sizeof(e->finalLabel), "%s", name);
    e->viewKind = kind;
    e->x = x;
    e->y = y;
    e->w = w;
    e->h = h;
    e->hostPosition = hostPosition;
    e->positions[0] = e->positions[1] = e->positions[2] = value;
    e->level = 7;
    e->number = 3;
    return e;
}

class Rig : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VexoAudioProcessor processor;
    testsupport::RecordingParent parent;
    std::unique_ptr<VEXO_OPENGL_FINAL_FX> view = std::make_unique<VEXO_OPENGL_FINAL_FX>();
    HostLog host;
    int floatEntry = -1;
    int choiceEntry = -1;
    std::vector<NodeViewState*> pending;
    std::vector<juce::Point<int>> pointerMoves;
    int pagesOpened = 0;

    Rig()
    {
        parent.setSize(viewW, viewH);
        parent.addAndMakeVisible(*view);
        view->setBounds(0, 0, viewW, viewH);
        parent.setVisible(true);
        view->movePointer = [this](juce::Point<int> p) { pointerMoves.push_back(p); };
        view->openMakerPage = [this] { ++pagesOpened; };
        view->setAppFolders(processor.appFolders());
        view->fadeLevel = 0.0f; // the editor fades it in; here it is shown at once
        auto* list = processor.hostParameters;
        for (int i = 0; list != nullptr && i < int(list->size()); ++i)
        {
            const ParamMapEntry* p = (*list)[size_t(i)];
            if (floatEntry < 0 && !p->isChoice && p->floatParameter != nullptr)
                floatEntry = i;
            if (choiceEntry < 0 && p->isChoice && p->choiceParameter != nullptr &&
                p->choiceCount > 1)
                choiceEntry = i;
        }
        view->setHostParameters(list);
        for (auto* p : processor.getParameters())
            p->addListener(&host);
    }
    ~Rig() override
    {
        for (auto* p : processor.getParameters())
            p->removeListener(&host);
        view.reset();
        for (auto* e : pending)
            delete e;
        CommandBatch b;
        takeCommands(b);
    }

    // Adds an element to the list that install() hands over; returns its index.
    int add(NodeViewState* e)
    {
        pending.push_back(e);
        return int(pending.size()) - 1;
    }
    int addKnob(const char* name, int hostPosition, float value, float x = 0.1f)
    {
        return add(makeElement(name, DisplayElements::kindKnob, x, 0.1f, 0.1f, 0.25f, hostPosition,
                               value));
    }
    void install()
    {
        view->setElementList(pending);
        view->drainRenderQueue();
    }
    NodeViewState& element(int i) { return *view->elements().element(i); }

    // The centre of element i in view pixels.
    static juce::Point<float> centreOf(const NodeViewState& e)
    {
        return {(e.x + e.w * 0.5f) * float(viewW), (e.y + e.h * 0.5f) * float(viewH)};
    }
    juce::Point<float> centre(int i) { return centreOf(element(i)); }

    void press(juce::Point<float> at, juce::ModifierKeys mods = leftButton)
    {
        view->mouseDown(testsupport::mouseAt(*view, at, mods));
    }
    void drag(juce::Point<float> down, float dy, juce::ModifierKeys mods = leftButton)
    {
        view->mouseDrag(
            testsupport::dragAt(*view, down, down + juce::Point<float>(0.0f, dy), mods));
    }
    void release(juce::Point<float> down, float dy, juce::ModifierKeys mods = leftButton)
    {
        view->mouseUp(testsupport::dragAt(*view, down, down + juce::Point<float>(0.0f, dy), mods));
    }
    void move(juce::Point<float> at) { view->mouseMove(testsupport::mouseAt(*view, at)); }

    // The ids the view posted to its parent since the last call.
    std::vector<int> posted()
    {
        testsupport::runMessageLoopFor(20);
        auto ids = parent.ids;
        parent.ids.clear();
        return ids;
    }
    // The view's queued processor commands, moved out (the caller frees them).
    void takeCommands(CommandBatch& b)
    {
        if (view != nullptr)
            view->moveCommandsTo(b);
    }
    std::vector<int32_t> commandIds()
    {
        CommandBatch b;
        takeCommands(b);
        std::vector<int32_t> ids;
        for (auto* r : b)
            ids.push_back(r->id);
        discardUnseenBatch(b);
        return ids;
    }
    ParamMapEntry& entry(int i) { return *(*processor.hostParameters)[size_t(i)]; }
    void tick(juce::uint32 ms = 10)
    {
        clock.advance(ms);
        view->timerTick();
    }
};
} // namespace mainviewtest
