/*
 * Holds the plug-in's main window together: a preset bar above the main view, or the shape editor
 * over the whole area. Children report through command messages, which handleCommandMessage turns
 * into calls on the other children or into commands queued for elsewhere. tick() keeps the layout
 * right and runs the fade from black, which is started by setting windowFade. setCurveTable and
 * similar setters pass shared state on to the children that need it.
 */
#include "gui/shell/VEXO_GUI_MAIN.h"

#include "engine/shapes/ShapeGenerator.h"
#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shapeeditor/VEXO_SG_EDITOR_COMMON.h"
#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/PresetPackName.h"
#include "gui/shell/Utf8Cut.h"
#include "gui/shell/VEXO_GUI_PRESET.h"
#include "plugin/params/ParamMapEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>

namespace
{
// The bar is never taller than an eighth of the width.
constexpr float minWidthPerBarHeight = 8.0f;
// The layout is checked on every fifth tick.
constexpr int layoutCheckTicks = 5;
} // namespace

VEXO_GUI_MAIN::VEXO_GUI_MAIN()
{
    // Created before the editor, which is given a plain pointer to it below.
    edited = std::make_unique<ShapeGenerator>();
    edited->reset();
    lastTickTime = GuiClock::now();

    shapes = std::make_unique<VEXO_SG_EDITOR_COMMON>();
    addChildComponent(*shapes);
    shapes->setBounds(0, 0, 0, 0);
    shapes->bindShapeGenerator(edited.get());

    view = std::make_unique<VEXO_OPENGL_FINAL_FX>();
    view->openMakerPage = [this] { openMakerWebPage(); };
    addChildComponent(*view);
    view->setBounds(0, 0, 0, 0);

    bar = std::make_unique<VEXO_GUI_PRESET>();
    addChildComponent(*bar);
    bar->setEnabled(false);
    bar->setBounds(0, 0, 0, 0);

    startTimer(tickMs);
    setOpaque(true);
}

VEXO_GUI_MAIN::~VEXO_GUI_MAIN()
{
    // The timer stops first because tick() uses the children. The editor goes before the generator
    // it points to.
    stopTimer();
    shapes.reset();
    view.reset();
    edited.reset();
    bar.reset();
}

void VEXO_GUI_MAIN::setCurveTable(CurveTable* table)
{
    curveTable = table;
    view->curveTable = table;
    // The editor's panels can be null, so each is tested before the table is passed on. The table
    // itself is held by plain pointer, here and in the view.
    if (auto* c = shapes->curveEditor())
        c->setCurveTable(table);
    if (auto* p = shapes->toolPanel())
        p->curveTable = table;
    if (auto* l = shapes->libraryPanel())
        l->setCurveTable(table);
}

void VEXO_GUI_MAIN::setPresetHeaderName(const char* name)
{
    // A null name empties the buffer and a long one is cut at a whole character. sizeof gives the
    // full room only while presetHeaderName is a char array.
    copyWholeCharacters(presetHeaderName, sizeof(presetHeaderName), name);
}

void VEXO_GUI_MAIN::openMakerWebPage()
{
    const juce::URL page(makerPageAddress);
    if (launchUrl)
        launchUrl(page);
    else
        page.launchInDefaultBrowser();
}

// Imports nothing: it returns the pack name if the file exists and is named as a pack, and an
// empty string otherwise. The caller decides by the length of the result.
juce::String VEXO_GUI_MAIN::importPresetPackFile(const juce::File& file)
{
    if (!file.existsAsFile())
        return {};
    return PresetPackName::ofFileName(file.getFileName());
}

void VEXO_GUI_MAIN::chooseAndImportPresetPacks()
{
    AsyncDialogs::chooseFiles(this, "Load Packs", bar->getDesktopFolder(), "*.zip",
                              juce::FileBrowserComponent::openMode |
                                  juce::FileBrowserComponent::canSelectFiles |
                                  juce::FileBrowserComponent::canSelectMultipleItems,
                              [this](const juce::Array<juce::File>& chosen)
                              {
                                  // Other zip files and one-letter packs are passed over without a
                                  // message: a pack named \"A\" has length 1 and is skipped, while
                                  // \"AB\" is imported.
                                  for (const auto& f : chosen)
                                      if (importPresetPackFile(f).length() >= PresetPackName::minLength)
                                          importPresetPack(f.getFullPathName());
                              });
}

void VEXO_GUI_MAIN::importPresetPack(const juce::String& path)
{
    bar->importPresetPack(path);
}

void VEXO_GUI_MAIN::setDropHint(int kind, const juce::String& text)
{
    if (view == nullptr)
        return;
    view->dropHintKind = kind;
    view->dropHintText = text;
    view->repaint();
}

void VEXO_GUI_MAIN::setUpdateMarker(int number)
{
    if (view == nullptr)
        return;
    view->updateMarker = number;
    view->repaint();
}

void VEXO_GUI_MAIN::paint(juce::Graphics& g)
{
    if (getWidth() > 0 && getHeight() > 0)
        g.fillAll(juce::Colour(0xff000000));
}

void VEXO_GUI_MAIN::paintOverChildren(juce::Graphics& g)
{
    // The veil covers the children as well. A windowFade above 1 is drawn as full black, so a
    // larger starting value holds the black for a while before it begins to clear; 0.5 gives an
    // alpha of 128.
    if (windowFade > 0.0f)
        g.fillAll(juce::Colours::black.withAlpha(
            static_cast<juce::uint8>(std::lround(255.0f * std::min(windowFade, 1.0f)))));
}

juce::Rectangle<int> VEXO_GUI_MAIN::viewBoundsFor(int w, int h) const
{
    // The view's height follows from the width and it sits at the bottom edge; the bar gets what
    // is left above. If screenDivision were 2, an 800 x 500 window would give a view 400 high
    // starting at y = 100.
    const int viewH = static_cast<int>(static_cast<float>(w) / screenDivision);
    return {0, h - viewH, w, viewH};
}

juce::Rectangle<int> VEXO_GUI_MAIN::barBoundsFor(int w, int h) const
{
    const int viewH = static_cast<int>(static_cast<float>(w) / screenDivision);
    int barH = h - viewH;
    // With an 800 wide window and 160 pixels left over, the ratio is 5, so the bar is cut to 100.
    // The strip between bar and view then shows the black background.
    if (static_cast<float>(w) / static_cast<float>(barH) < minWidthPerBarHeight)
        barH = static_cast<int>(static_cast<float>(w) * 0.125f);
    return {0, 0, w, barH};
}

void VEXO_GUI_MAIN::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    // The editor's visibility is the one switch: when it is shown, the view and bar are hidden and
    // disabled, and the other way round. Code that shows or hides the editor needs this method to
    // run afterwards.
    const bool editing = shapes->isVisible();
    shapes->setEnabled(editing);
    view->setVisible(!editing);
    view->setEnabled(!editing);
    bar->setVisible(!editing);
    bar->setEnabled(!editing);

    shapes->setBounds(0, 0, w, h);
    view->setBounds(viewBoundsFor(w, h));
    bar->setBounds(barBoundsFor(w, h));
}

void VEXO_GUI_MAIN::tick()
{
    const uint32_t now = GuiClock::now();
    const float dt = static_cast<float>(now - lastTickTime) * 0.001f;
    lastTickTime = now;

    if (tickCounter % layoutCheckTicks == 0)
    {
        const int w = getWidth();
        const int h = getHeight();
        // Catches bounds that no longer fit although the window's own size has not changed, which
        // would bring no resized() call.
        if (w > 0 && h > 0 &&
            (view->getBounds() != viewBoundsFor(w, h) || bar->getBounds() != barBoundsFor(w, h)))
            resized();
    }
    ++tickCounter;

    if (windowFade > 0.0f)
    {
        // The step that reaches 0 still runs the lines below, so each child receives a final 0 and
        // is left uncovered. After that the block is skipped.
        windowFade = juce::jlimit(0.0f, openingFade, windowFade - fadePerSecond * dt);
        const float f = juce::jlimit(0.0f, 1.0f, windowFade);
        view->fadeLevel = f;
        view->repaint();
        if (auto* c = shapes->curveEditor())
        {
            c->setCover(f);
            c->repaint();
        }
        if (auto* p = shapes->toolPanel())
        {
            p->veil = f;
            p->repaint();
        }
        bar->setFade(f);
        repaint();
    }
}

void VEXO_GUI_MAIN::queueCommand(int32_t id, GeneratorAddress address, int32_t int0)
{
    postInt(1, id, address, int0);
}

void VEXO_GUI_MAIN::handleCommandMessage(int id)
{
    using namespace GuiCommandId;
    if (id >= optionLeft && id <= optionEnteredLast)
    {
        // An id below optionEnteredFirst gives a negative option, meaning none is hovered.
        // lastShownOption keeps its earlier value in that case.
        const int option = id - optionEnteredFirst;
        if (option >= 0)
            view->lastShownOption = option;
        if (view->hoveredOption != option)
        {
            view->hoveredOption = option;
            view->repaint();
        }
        return;
    }
    if (id >= pageNone && id <= pageLast)
    {
        // Modes count from 0 and pageNone gives -1, which clears all four flags. For pageNone + 3
        // the lock mode is 2, flag 2 is set and the bar gets view mode 3.
        queueCommand(CommandId::setLockMode, GeneratorAddress::zero(), id - (pageNone + 1));
        for (int i = 0; i < 4; ++i)
            view->lockModeFlags[i] = id == pageNone + 1 + i;
        bar->setViewMode(id - pageNone);
        return;
    }
    switch (id)
    {
    case pressedWhileIdle:
        view->audioHintLevel = 1.0f;
        break;
    case shapeEditorClosed:
        queueCommand(CommandId::endSelection, {-1, -1, 0, 0}, 0);
        // Starts from full black; tick() then fades the window in.
        windowFade = 1.0f;
        repaint();
        break;
    case elementSelected:
        windowFade = 1.0f;
        repaint();
        break;
    case elementEdited:
        // The bar shows the change at once, and the queued command records it outside the window.
        bar->markModified();
        queueCommand(CommandId::setPresetModified, GeneratorAddress::zero(), 1);
        break;
    case helpTextChanged:
        bar->setHelpText(view->hoverText, view->hoverElement);
        break;
    case scanUpdates:
        // This id only opens or closes the about box here; the branch starts no scan.
        view->toggleAboutBox();
        break;
    case openMakerPage:
        openMakerWebPage();
        break;
    case importPresetPacks:
        chooseAndImportPresetPacks();
        break;
    case themeChanged:
        view->repaint();
        queueCommand(CommandId::setLastPresetBarValue, GeneratorAddress::zero(), 0);
        break;
    case repaintView:
        view->repaint();
        break;
    default:
        break;
    }
}

void VEXO_GUI_MAIN::bindHostParameters(std::vector<ParamMapEntry*>* list)
{
    view->setHostParameters(list);
}

void VEXO_GUI_MAIN::setViewRedrawHold(bool hold)
{
    view->setRedrawHold(hold);
    if (auto* c = shapes->curveEditor())
        c->setRedrawHold(hold);
}

void VEXO_GUI_MAIN::setAudioRunning(bool running)
{
    if (!running)
    {
        // Clears the last levels, which would otherwise stay on the meters after the audio stops.
        bar->inputMeter.setLevels(0.0f, 0.0f);
        bar->outputMeter.setLevels(0.0f, 0.0f);
    }
    bar->setAudioRunning(running);
    view->setAudioRunning(running);
}
