#pragma once

#include "gui/mainview/DisplayCurve.h"
#include "plugin/engine/NodeViewState.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class POST_COMMAND;
struct ParamMapEntry;
namespace juce
{
class AudioProcessorParameter;
}

// The main view's element model: the list of display snapshots the engine sends, one drawable
// curve per shape element, the master and slave switches that hide and show elements, texts,
// and the road from a value edit to the host parameter bound to an element.
//
// Threads: installList and applyUpdate run on the render thread (from the queue's drain), the
// rest on the message thread; the owner keeps the two apart with its element lock. A repaint
// asked for here is only flagged (repaintRequested); the owner's timer delivers it.
class DisplayElements
{
public:
    static constexpr int maxElements = 255;
    static constexpr int slotCount = 256;
    static constexpr int masterCount = 32;
    // Shapes this long are reduced to their corners before they are drawn.
    static constexpr int longShapeSegments = 60;
    static constexpr float cornerThreshold = 1.27f;

    static constexpr int kindShape = 9;
    static constexpr int kindMorphShape = 10;
    static constexpr int kindOtherShape = 11;
    static constexpr int kindKnob = 17;
    static constexpr int kindSwitch = 23;

    // Element parameters read by the model and the view. A switch's: whether a press latches it,
    // and the margins between its selector cells.
    static constexpr int paramLatching = 13;
    static constexpr int paramMarginX = 18;
    static constexpr int paramMarginY = 19;
    static constexpr int paramFlashEnable = 24;
    static constexpr int paramFlashRate = 25;
    static constexpr int paramStepCount = 48;

    using ElementList = std::vector<std::unique_ptr<NodeViewState>>;

    // The flash drawn over the view when a master switches on.
    struct SwitchFlash
    {
        std::atomic<float> level{0.0f};
        float rate = 0.0f;
        float box[6] = {};
        bool secondBox = false;
        float box2[7] = {};
        float colour[3] = {1.0f, 1.0f, 1.0f};
    };

    explicit DisplayElements(POST_COMMAND* poster = nullptr) : commands(poster) {}
    DisplayElements(const DisplayElements&) = delete;
    DisplayElements& operator=(const DisplayElements&) = delete;

    // Render thread. Takes the list; a list of 256 or more elements is discarded.
    void installList(std::unique_ptr<ElementList> list);
    // Render thread. Takes the shape; reads the run state.
    void applyUpdate(int index, int gridX, int gridY, int shapeCount, float value, float outValue,
                     float followValue, std::unique_ptr<Shape> shape,
                     const TriggerRecord* runState);
    void clearElements() { elements.reset(); }

    // A switch's flash over the view, configured from the switch.
    void startSwitchFlash(const NodeViewState& e);
    void updateElementVisibility();
    int findInactiveMaster(int index, int k) const;
    void switchOnMaster(int k);
    // Phases: 0 set, 1 begin gesture, 2 end gesture, 3 one-shot gesture. False when refused or
    // when the element's name starts with neither "+" nor "*".
    bool setElementValue(int index, int phase, float value);
    // Message thread, every editor tick. The first list given stays bound; its values are
    // copied once into the elements, as soon as there are elements to take them.
    void setHostParameters(std::vector<ParamMapEntry*>* list);
    // The host parameter entry an element is bound to, null when none.
    ParamMapEntry* entryOf(int index) const;
    // The host parameter of an entry (its choice or its float one), null when none.
    static juce::AudioProcessorParameter* parameterOf(const ParamMapEntry* p);
    void setElementText(int index, const char* text, bool flash);
    void setElementShown(int index, bool shown);
    void findAutoRecordElement(float report);
    void clearElementFlashes();

    int size() const { return elements != nullptr ? static_cast<int>(elements->size()) : 0; }
    bool hasList() const { return elements != nullptr; }
    NodeViewState* element(int i) const
    {
        return i >= 0 && i < size() ? (*elements)[size_t(i)].get() : nullptr;
    }
    const DisplayCurve* curve(int i) const
    {
        return i >= 0 && i < slotCount ? displayCurves[size_t(i)].get() : nullptr;
    }
    bool visible(int i) const { return i >= 0 && i < slotCount && elementVisible[size_t(i)]; }
    float masterValue(int k) const { return masterValues[size_t(k)]; }
    // First element whose name contains the translation of tag, -1 when none.
    int findElementNamed(const char* tag) const;

    // Name tags, cached per element after the first call.
    static bool showsBackground(NodeViewState& e);
    static bool showsFlash(NodeViewState& e);
    static bool showsTrail(NodeViewState& e);
    static bool isBipolarElement(NodeViewState& e);
    static bool isNoteLabel(const NodeViewState& e);
    static bool isPitch24Label(const NodeViewState& e);
    // The master number (1 to 32) an element names, 0 when none.
    static int masterNumberOf(const NodeViewState& e);

    // A switch element's selector grid: columns and rows of cells and the extra cells below
    // them; a single switch has one column and one row.
    struct SelectorGrid
    {
        int columns = 1;
        int rows = 1;
        int extra = 0;
        // One switch, not a grid of choices: drawn, clicked and captioned as such.
        bool singleSwitch() const { return columns * rows <= 1; }
    };
    static SelectorGrid selectorGridOf(const NodeViewState& e);

    // Cells of a selector grid: the extra row first, then the rows from the last to the first.
    static std::unique_ptr<ElementList> layoutElementGrid(const NodeViewState& cellTemplate,
                                                          int columns, int rows, int extraCount,
                                                          float horizontalScale,
                                                          float verticalScale);

    std::vector<ParamMapEntry*>* hostParameters = nullptr;
    std::atomic<int> activeElement{-1}; // the frame reads it for the knob highlight
    SwitchFlash switchFlash;
    std::atomic<float> repaintCountdown{0.0f};
    std::atomic<bool> repaintRequested{false};
    std::atomic<int> autoRecordElement{-1};
    std::atomic<float> autoRecordValue{0.0f};
    std::atomic<int> spectrumElement{-1};

private:
    bool nameStartsWithMark(const NodeViewState& e) const;
    void configureFlash(const NodeViewState& e);
    void setCurve(int index, Shape& shape);

    std::unique_ptr<ElementList> elements = std::make_unique<ElementList>();
    bool hostValuesPending = false; // bound, but no element has taken the host's values yet
    std::array<std::unique_ptr<DisplayCurve>, slotCount> displayCurves;
    std::array<uint64_t, slotCount> slaveMasks{};
    std::array<uint64_t, slotCount> inverseSlaveMasks{};
    std::array<bool, slotCount> elementVisible = makeAllVisible();
    std::array<float, masterCount> masterValues{};
    POST_COMMAND* commands;

    static std::array<bool, slotCount> makeAllVisible()
    {
        std::array<bool, slotCount> a{};
        a.fill(true);
        return a;
    }
};
