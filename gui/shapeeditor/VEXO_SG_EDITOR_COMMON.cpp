#include "gui/shapeeditor/VEXO_SG_EDITOR_COMMON.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shell/GuiCommandIds.h"
#include "plugin/engine/NodeViewState.h"

#include <algorithm>

VEXO_SG_EDITOR_COMMON::VEXO_SG_EDITOR_COMMON()
    : curve(std::make_unique<VEXO_SG_EDITOR_CURVE_GL>()),
      props(std::make_unique<VEXO_SG_EDITOR_PROPS>(nullptr)),
      load(std::make_unique<VEXO_SG_EDITOR_LOAD>(nullptr, 0, 0, 0, 0, nullptr))
{
    setOpaque(true);
    addAndMakeVisible(*curve);
    addAndMakeVisible(*props);
    addChildComponent(*load);
}

VEXO_SG_EDITOR_COMMON::~VEXO_SG_EDITOR_COMMON() = default;

void VEXO_SG_EDITOR_COMMON::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

void VEXO_SG_EDITOR_COMMON::resized()
{
    const int w = getWidth();
    const int curveW = static_cast<int>(static_cast<float>(w) * curveWidthShare);
    curve->setBounds(0, 0, curveW, getHeight());
    props->setBounds(curveW, 0, w - curveW, getHeight());
    load->setBounds(getLocalBounds());
}

void VEXO_SG_EDITOR_COMMON::bindShapeGenerator(ShapeGenerator* g)
{
    generator = g;
    if (g != nullptr && load != nullptr)
        load->bindGenerator(*g);
    if (props != nullptr)
        props->applyShapeGeneratorState(g);
    selectShape();
}

void VEXO_SG_EDITOR_COMMON::selectShape()
{
    if (generator == nullptr)
        return;
    const int n = generator->getLibrarySize();
    const int k =
        n > 1
            ? std::min(quantizeChoiceIndex(generator->data.SGC_GUI_CURRENT_IN[SGC_MORPH], n), n - 1)
            : 0;
    // The undo copy does not cross shapes.
    if (k != currentShapeIndex)
        curve->model.dropUndo();
    currentShapeIndex = k;
    curve->bindGenerator(*generator);
}

void VEXO_SG_EDITOR_COMMON::updateRunState(const EditSnapshot& snapshot)
{
    runState = snapshot;
}

void VEXO_SG_EDITOR_COMMON::applySetting(int index, bool value, bool notify)
{
    if (index < 0 || index >= 12)
        return;
    settings[size_t(index)] = value;
    // The latency switch takes effect when the host reloads the plug-in; only a user's change
    // says so.
    if (index == 8 && notify)
        ++restartNotices;
}
