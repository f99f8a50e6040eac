#include "gui/shapeeditor/VEXO_SG_EDITOR_COMMON.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shell/GuiCommandIds.h"
#include "plugin/engine/NodeViewState.h"

#include <algorithm>

namespace
{
// The library panel shows at most this many thumbnails.
constexpr int maxThumbnails = 4096;
} // namespace

void VEXO_SG_EDITOR_CURVE_GL::resetEditState()
{
    editZoom = 1.0f;
    editTool = 0;
    editDragging = false;
}

void VEXO_SG_EDITOR_CURVE_GL::setRedrawHold(bool hold)
{
    if (redrawHold == hold)
        return;
    redrawHold = hold;
    repaint();
}

void ShapeThumbnailReplies::handleReplies(std::vector<PostedCommand*>* batch)
{
    if (batch == nullptr)
        return;
    for (PostedCommand* r : *batch)
    {
        if (r == nullptr || r->live == 0)
            continue;
        switch (r->id)
        {
        case ReplyId::libraryShapeChanged:
            flashed = r->ints[0];
            break;
        case ReplyId::libraryFollows:
            for (size_t i = 0; i < std::min<size_t>(thumbnails.size(), 10); ++i)
                thumbnails[i].reset();
            break;
        case ReplyId::libraryShape:
        {
            auto* payload = static_cast<ShapePayload*>(recordPayloadOf(r->object));
            const int k = r->ints[0];
            if (payload != nullptr && payload->shape != nullptr && k >= 0 && k < maxThumbnails)
            {
                if (static_cast<int>(thumbnails.size()) <= k)
                    thumbnails.resize(size_t(k) + 1);
                thumbnails[size_t(k)] = std::move(payload->shape);
            }
            break;
        }
        default:
            continue;
        }
        r->live = 0;
    }
}

VEXO_SG_EDITOR_PROPS::VEXO_SG_EDITOR_PROPS()
{
    addChildComponent(label);
}

void VEXO_SG_EDITOR_PROPS::handleCommandMessage(int id)
{
    if (id == GuiCommandId::blockSelectTool)
        blockSelectTool = true;
}

VEXO_SG_EDITOR_COMMON::VEXO_SG_EDITOR_COMMON()
    : curve(std::make_unique<VEXO_SG_EDITOR_CURVE_GL>()),
      props(std::make_unique<VEXO_SG_EDITOR_PROPS>()),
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
    if (k != currentShapeIndex)
        curve->undoCopy.reset();
    currentShapeIndex = k;
    if (n > 0 && generator->library[size_t(k)] != nullptr)
    {
        auto editable = std::make_unique<EditableShape>();
        generator->library[size_t(k)]->toEditable(*editable);
        curve->currentShape = std::move(editable);
    }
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
