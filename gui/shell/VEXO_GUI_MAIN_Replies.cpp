// The processor's replies, carried out on the GUI's components.
//
// Ownership: the dispatcher owns nothing. What it hands on or frees it detaches from the record
// (the pointer becomes null, or the payload's inner object is moved out); whatever is left is
// freed with the record afterwards. A reply whose id needs a payload, a text or a generator and
// arrives without one does nothing at all: it is consumed and freed, never dereferenced.

#include "gui/shell/VEXO_GUI_MAIN.h"

#include "engine/shapes/ShapeGenerator.h"
#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shapeeditor/VEXO_SG_EDITOR_COMMON.h"
#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/VEXO_GUI_PRESET.h"
#include "plugin/engine/NodeViewState.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr const char* loadFailureTitle = "Failed to Load...";

// NaN is tested first because jlimit works by comparison, and each comparison with NaN is false,
// so a NaN would pass through it to the meter. An infinite level ends at 1 and a negative one at
// 0.
float meterLevel(float v)
{
    return std::isnan(v) ? 0.0f : juce::jlimit(0.0f, 1.0f, v);
}

// The cast is unchecked: the reply's id is the only sign of what its object holds, so P must be
// the type that belongs to the id of the case that calls this. The result still belongs to the
// record, and is null when the record has no object.
template <typename P> P* payloadAs(const PostedCommand& r)
{
    return r.object != nullptr ? static_cast<P*>(recordPayloadOf(r.object)) : nullptr;
}

// Moves the shape out and leaves the emptied payload in the record, which frees it later. The
// caller then owns the shape. The result is null both when there is no payload and when the
// payload has no shape.
std::unique_ptr<Shape> takeShape(PostedCommand& r)
{
    auto* p = payloadAs<ShapePayload>(r);
    return p != nullptr ? std::move(p->shape) : nullptr;
}
} // namespace

void VEXO_GUI_MAIN::storeDisplayArea()
{
    // When no display matches the view's screen bounds, the area stored earlier stays in use.
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (const auto* d = displays.getDisplayForRect(view->getScreenBounds()))
        view->displayUserArea = d->userArea;
}

void VEXO_GUI_MAIN::showLoadFailure(const juce::String& text)
{
    AsyncDialogs::showMessage(this, loadFailureTitle, text);
}

// Takes over the generator. The raw pointer given to the shape editor stays good after the move
// below, since moving a unique_ptr hands over the object without relocating it. The order matters:
// the assignment destroys the previous copy, which the editor must no longer be bound to by then.
void VEXO_GUI_MAIN::replaceEditedGenerator(std::unique_ptr<ShapeGenerator> generator)
{
    // The shape editor lets go of the old copy before it goes.
    shapes->bindShapeGenerator(generator.get());
    edited = std::move(generator);
}

// Opens the shape editor on a newly sent generator. An empty payload returns before anything
// changes, so the generator being edited and the editor's visibility stay as they were.
void VEXO_GUI_MAIN::handleGeneratorState(PostedCommand& r)
{
    auto* p = payloadAs<GeneratorPayload>(r);
    if (p == nullptr || p->generator == nullptr)
        return;
    replaceEditedGenerator(std::move(p->generator));

    VEXO_SG_EDITOR_CURVE_GL* curve = shapes->curveEditor();
    if (curve != nullptr)
        curve->noteBase = r.ints[1];
    // This reads the mode of the generator just put in place, so it has to follow the replacement.
    // With values {0.3, 0.6}, mode 0 gives 0.6 and the other modes give 0.3. It is stored ahead of
    // resized(), so that a layout that uses the share sees the new one.
    shapes->curveWidthShare = edited->data.SG_MODE == 0 ? r.values[1] : r.values[0];
    shapes->resized();

    // Done only when the editor was hidden: its appearance changes the layout of the whole window,
    // so the main component lays itself out again as well.
    if (!shapes->isVisible())
    {
        shapes->setVisible(true);
        shapes->setInterceptsMouseClicks(true, true);
        shapes->setMouseClickGrabsKeyboardFocus(true);
        resized();
    }

    // The editing state is reset after the new generator is bound, and on each of these replies,
    // whether or not the editor was already open. A plain generatorCopy reply leaves this state
    // alone.
    if (curve != nullptr)
    {
        curve->resetEditState();
        curve->model.currentShape->clearSelection();
        curve->model.dropUndo();
    }
}

// Walks the batch in order and switches on each reply's id. A reply that was carried out, or
// deliberately ignored, has its live flag cleared at the end of the loop. Records outside this
// range of ids are passed over with their flag untouched, so that other handlers of the same batch
// can still take them.
void VEXO_GUI_MAIN::handleProcessorReplies(CommandBatch* batch)
{
    if (batch == nullptr)
        return;

    // The display under the view is looked up once per batch, at the first reply that needs it.
    bool areaStored = false;
    const auto storeAreaOnce = [&]
    {
        if (!areaStored)
            storeDisplayArea();
        areaStored = true;
    };

    for (PostedCommand* record : *batch)
    {
        if (record == nullptr || record->live == 0 || record->id < ReplyId::viewSettings ||
            record->id > ReplyId::last)
            continue;
        PostedCommand& r = *record;
        const int a1 = r.ints[0];
        const int a2 = r.ints[1];
        // Both panels are fetched afresh for each record, and either may be null, so the cases
        // below test them before use.
        VEXO_SG_EDITOR_CURVE_GL* curve = shapes->curveEditor();
        VEXO_SG_EDITOR_PROPS* props = shapes->toolPanel();

        switch (r.id)
        {
        case ReplyId::viewSettings:
            // A division that cannot lay anything out (zero, negative, not a number) is kept
            // out of the layout.
            if (std::isfinite(r.values[0]) && r.values[0] > 0.0f)
                screenDivision = r.values[0];
            // The fade restarts even when the division was refused. At fadePerSecond 3, a start of
            // 1.05 keeps the window black for about 0.017 seconds and then fades it in over a
            // third of a second. It also cuts short the three black seconds that openingFade asks
            // for.
            windowFade = 1.05f;
            repaint();
            resized();
            break;

        case ReplyId::presetSaved:
            if (r.block != nullptr)
                bar->reloadPresetList(juce::String::fromUTF8(r.block));
            break;

        case ReplyId::inputMeter:
            bar->inputMeter.setLevels(meterLevel(r.values[0]), meterLevel(r.values[1]));
            bar->inputMeter.setBypassNoPlay(a1 == 1);
            break;

        case ReplyId::outputMeter:
            bar->outputMeter.setLevels(meterLevel(r.values[0]), meterLevel(r.values[1]));
            bar->outputMeter.setBypassNoPlay(false);
            break;

        case ReplyId::valueReport:
            if (auto* value = static_cast<float*>(r.object))
            {
                view->findAutoRecordElement(*value);
                delete value;
                // The value was freed here, so the record must forget it, or it would be freed a
                // second time along with the record.
                r.object = nullptr;
            }
            break;

        case ReplyId::nodeViews:
            if (auto* list = payloadAs<NodeViewList>(r))
            {
                // The display area is stored before the view receives the new elements. The
                // payload itself stays with the record.
                storeAreaOnce();
                view->setElementList(list->views);
                view->repaint();
            }
            break;

        case ReplyId::generatorDisplay:
        {
            auto update = std::make_unique<RenderQueueRecord>();
            update->kind = RenderQueueRecord::elementUpdate;
            update->elementIndex = r.ints[0];
            update->gridX = r.ints[1];
            update->gridY = r.ints[2];
            update->shapeCount = r.ints[3];
            update->value = r.values[0];
            update->outValue = r.values[1];
            update->followValue = r.values[2];
            update->shape = takeShape(r);
            update->runState.reset(static_cast<TriggerRecord*>(r.extra));
            // The update now owns the run state. Clearing the pointer keeps the record from
            // freeing it too.
            r.extra = nullptr;
            view->renderQueue().push(std::move(update));
            storeAreaOnce();
            break;
        }

        case ReplyId::generatorSelection:
            view->setElementShown(a1, a2 == 1);
            break;

        case ReplyId::viewShape:
            break; // nothing posts it; consumed, its shape freed with it

        case ReplyId::spectrum:
            if (auto* bands = static_cast<float*>(r.object))
            {
                view->setSpectrumBands(bands, a1 == 1, r.values[0]);
                // This object is an array, unlike the single float of valueReport, hence delete[]
                // in place of delete.
                delete[] bands;
                r.object = nullptr;
            }
            break;

        case ReplyId::tick:
            view->requestFrame();
            // The curve editor is asked for a frame only while it can be seen; the main view is
            // asked on each tick.
            if (shapes->isVisible() && curve != nullptr)
                curve->frameRequest = true;
            break;

        case ReplyId::parameterText:
            if (r.block != nullptr)
                view->setElementText(a1, r.block, a2 == 1);
            break;

        case ReplyId::hostValuesPushed:
            view->refreshLevel = 1.0f;
            view->startRepaintCountdown();
            break;

        case ReplyId::elementGlow:
            break; // the view has no glow of its own: consumed

        case ReplyId::presetWrongHeader:
        case ReplyId::presetNoEnd:
        case ReplyId::presetBadPayload:
        case ReplyId::presetNotExtracted:
        case ReplyId::presetZipMissing:
            // The number shown is the id's distance from presetWrongHeader plus one, so
            // presetWrongHeader itself reads "(error 1)". It rests on the order of the ids: moving
            // one changes the number users are shown, and might collide with the fixed 6 and 7
            // below.
            showLoadFailure("Could not load Preset...(error " +
                            juce::String(r.id - ReplyId::presetWrongHeader + 1) + ")");
            break;

        case ReplyId::presetXmlMissing:
            showLoadFailure("There was an error loading this file, it could be a permission "
                            "problem, please check your permissions.(error 6)");
            break;

        case ReplyId::presetFolderMissing:
            // A take the desktop refused but that is on disk all the same says where it is.
            if (a1 == ReplyId::exportWrittenToFallback)
                AsyncDialogs::showMessage(this, "Saved Elsewhere...",
                                          "The desktop could not take this file; it was saved in " +
                                              exportFallback.getFullPathName() + ".");
            else
                showLoadFailure("There was an error saving this file, output folder doesn't "
                                "exist.(error 7)");
            break;

        case ReplyId::generatorState:
            handleGeneratorState(r);
            break;

        case ReplyId::generatorCopy:
            // Swaps the generator and shows the editor if needed, but unlike generatorState it
            // leaves the note base, the width share, the selection and the undo steps as they are.
            if (auto* p = payloadAs<GeneratorPayload>(r); p != nullptr && p->generator != nullptr)
            {
                replaceEditedGenerator(std::move(p->generator));
                if (!shapes->isVisible())
                {
                    shapes->setVisible(true);
                    resized();
                }
            }
            break;

        case ReplyId::instanceName:
            if (r.block != nullptr)
            {
                setPresetHeaderName(r.block);
                // The name goes into this component's buffer first, and the view and the bar take
                // it from there, so all three agree. The length copied is that of the view's
                // buffer, which must therefore not be larger than the nameSize bytes of
                // presetHeaderName.
                std::memcpy(view->nameText, presetHeaderName, sizeof(view->nameText));
                bar->setPresetNameBuffers(presetHeaderName);
                repaint();
            }
            break;

        case ReplyId::relayout:
            resized();
            break;

        case ReplyId::libraryShapeCopy:
            if (auto* p = payloadAs<ShapePayload>(r);
                p != nullptr && p->shape != nullptr && edited != nullptr)
            {
                // An index outside the library is ignored. A filled slot is assigned in place and
                // not replaced, so pointers to that Shape stay valid; an empty slot gets a new
                // one.
                if (a1 >= 0 && a1 < edited->getLibrarySize())
                {
                    auto& slot = edited->library[size_t(a1)];
                    if (slot == nullptr)
                        slot = std::make_unique<Shape>(*p->shape);
                    else
                        slot->assign(*p->shape);
                }
            }
            break;

        case ReplyId::morphChangeBegan:
        case ReplyId::morphChangeEnded:
            if (edited != nullptr && curve != nullptr)
                curve->model.morphViewActive = false;
            break;

        case ReplyId::currentShape:
            if (edited != nullptr && curve != nullptr)
            {
                // The morph's current shape shows in place of the edited one until the pointer
                // moves; the model repairs it, since a shape from outside may leave the unit
                // square or have gaps.
                const auto shape = takeShape(r);
                // The model is lent the shape for this call only. It is destroyed at the end of
                // this block, so the model has to take what it needs before returning.
                curve->model.setMorphViewShape(shape.get(), true);
            }
            break;

        case ReplyId::shapeSelection:
        case ReplyId::shapeIndex:
            if (edited != nullptr)
            {
                // selectShape() takes no argument, so the morph value has to be in place before it
                // runs.
                edited->data.SGC_GUI_CURRENT_IN[SGC_MORPH] = r.values[0];
                shapes->selectShape();
                // The shape a follow-mode panel asked for is selected: it may ask again.
                if (r.id == ReplyId::shapeIndex && props != nullptr)
                    props->control.shapeSelected();
            }
            break;

        case ReplyId::blockEditMode:
            if (edited != nullptr && props != nullptr)
                props->handleCommandMessage(GuiCommandId::blockSelectTool);
            break;

        case ReplyId::generatorMode:
            if (edited != nullptr)
            {
                // The mode is stored first, so that the panels refresh and lay themselves out for
                // the new one.
                edited->data.SG_MODE = a1;
                if (props != nullptr)
                {
                    props->refreshControls();
                    props->resized();
                    props->repaint();
                }
                if (auto* load = shapes->libraryPanel())
                {
                    load->resized();
                    load->repaint();
                }
            }
            break;

        case ReplyId::shapeSpSet:
            if (edited != nullptr)
            {
                if (a1 >= 0 && a1 < edited->getLibrarySize() && edited->library[size_t(a1)])
                    edited->library[size_t(a1)]->SP = r.values[0];
                // The curve editor's current shape is set apart from the library's. If a1 is 2 and
                // shape 2 is the one on show, both get the value; for another index only the
                // library slot changes.
                if (props != nullptr && curve != nullptr && a1 == shapes->currentShapeIndex &&
                    curve->model.currentShape != nullptr)
                    curve->model.currentShape->SP = r.values[0];
            }
            break;

        case ReplyId::libraryEdited:
            shapes->markCurveChanged();
            break;

        case ReplyId::editSnapshot:
            if (auto* p = payloadAs<EditSnapshotPayload>(r))
                shapes->updateRunState(p->snapshot);
            break;

        case ReplyId::generatorInfo:
            if (props != nullptr && r.block != nullptr)
            {
                props->label.show(juce::String::fromUTF8(r.block));
            }
            break;

        case ReplyId::selectionEnded:
            if (shapes->isVisible())
            {
                shapes->setVisible(false);
                resized();
            }
            view->clearElementFlashes();
            view->repaint();
            break;

        case ReplyId::preferenceWritten:
            shapes->applySetting(a1, a2 == 1, true);
            view->applySetting(a1, a2 == 1);
            break;

        case ReplyId::unposted515:
        case ReplyId::presetBadPath:
        case ReplyId::presetTooShort:
            continue; // no action; they stay live

        default:
            break; // 540, 541 and the ids without a meaning: consumed
        }
        // Reached by break only. The continue above skips it on purpose.
        r.live = 0;
    }
}
