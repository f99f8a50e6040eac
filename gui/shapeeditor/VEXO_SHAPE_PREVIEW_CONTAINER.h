#pragma once

#include "gui/shapeeditor/ShapePreview.h"
#include "gui/shell/VEXO_SG_EDITOR_CLOSE.h"
#include "gui/shell/VEXO_SHAPE_PREVIEW_CONTAINER_RATE.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class CurveTable;
class Shape;
class ShapeGenerator;

// The small picture of one shape wherever the shape editor lists shapes: the shape sampled into
// at most 1024 preview points and drawn as a filled curve in the generator's colours. A morph
// thumbnail holds a whole set of shapes and animates the morph between them while the mouse is
// over it.
//
// Library thumbnails (the default) let the column that holds them take the clicks; only their
// close cross and rate field take clicks. Interactive thumbnails (the library browser's) take
// clicks and post their own ids to their parent. Message thread.
class VEXO_SHAPE_PREVIEW_CONTAINER : public juce::Component,
                                     public juce::Timer,
                                     public juce::DragAndDropTarget
{
public:
    static constexpr int kTimerMs = 10;
    static constexpr int kUnsetId = -1;

    VEXO_SHAPE_PREVIEW_CONTAINER(ShapeGenerator* generator, int id0, int id1, int id2, int id3,
                                 int itemIndex, CurveTable* table);
    ~VEXO_SHAPE_PREVIEW_CONTAINER() override;

    // (Re)binds to a generator; with refresh shows its library shape (a library thumbnail its
    // own index, one without an index the generator's current shape). An index outside the
    // library leaves the shown shape.
    void bindGenerator(ShapeGenerator& generator, bool refresh);
    void setShape(const Shape& shape);
    // Appends a shape to the morph set, which the thumbnail owns.
    void addMorphShape(std::unique_ptr<Shape> shape);
    void refreshPreview();
    void renderPreview(const Shape& shape);
    void setRateShown(bool on);
    void setPointCountShown(bool on);
    // Lights the thumbnail up; the light fades out over half a second.
    void flash();

    // As a drop target the thumbnail is inert.
    bool isInterestedInDragSource(const SourceDetails&) override { return false; }
    void itemDropped(const SourceDetails&) override {}

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void handleCommandMessage(int id) override;
    void timerCallback() override;
    // One step of the flash, the morph animation and the Alt-held close cross, by the time since
    // the last one; the timer runs it while the thumbnail shows.
    void animate();

    // The colours a paint uses, by whether the thumbnail is highlighted.
    struct Colours
    {
        juce::Colour background, fill, line, outline;
    };
    Colours colours() const;
    bool isHighlighted() const;

    ShapeGenerator* boundGenerator = nullptr;
    int generatorIds[4] = {0, 0, 0, 0};
    CurveTable* curveTable = nullptr;
    int itemIndex = -1;
    int generatorMode = 0;
    std::unique_ptr<Shape> shownShape; // never null
    std::unique_ptr<ShapeGenerator> morphSet;
    float morphPosition = 0.0f;
    bool morphAnimating = false;
    int previewPoints = 1;
    shapepreview::Values preview{};
    juce::String filePath, displayName;
    int pressId = kUnsetId;
    int dropId = kUnsetId;
    int doubleClickId = kUnsetId;
    bool interactive = false;
    bool hovered = false;
    bool deleteRequested = false;
    float flashLevel = 0.0f;
    juce::uint32 tickTime = 0;
    bool pointCountShown = false;
    float rate = 1.0f;
    bool rateShown = false;
    bool rateChanged = false;
    VEXO_SG_EDITOR_CLOSE closeButton;
    VEXO_SHAPE_PREVIEW_CONTAINER_RATE rateControl;

private:
    void updatePreviewPoints();
    void postToParentsParent(int id);
    void postToParent(int id);
    void deleteMorphFiles();
};

// Binds every thumbnail of a list again and hides their close crosses.
void rebindThumbnails(const std::vector<VEXO_SHAPE_PREVIEW_CONTAINER*>& list,
                      ShapeGenerator& generator, bool refresh);
