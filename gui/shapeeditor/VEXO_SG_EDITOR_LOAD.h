#pragma once

#include "gui/shapeeditor/CurveEditorSeams.h"
#include "gui/shapeeditor/LibraryThumbnailColumn.h"
#include "gui/shapeeditor/ShapeLibraryLayout.h"
#include "gui/shell/ColumnDropSource.h"
#include "gui/shell/VEXO_ARRAY.h"
#include "gui/shell/VEXO_SG_EDITOR_CLOSE.h"
#include "gui/shell/VEXO_SG_SELECTOR_ARROW.h"
#include "plugin/appdata/AppFolders.h"
#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CurveTable;
class ShapeGenerator;
class VEXO_SHAPE_PREVIEW_CONTAINER;

// The shape editor's library browser: the twelve built-in waveforms, the morph sets saved in the
// generator's shape folder (in pages), and at the right edge a column of the generator's own
// library. A built-in or a morph dragged onto the column, or double-clicked, goes to the
// processor; the column's thumbnails are reordered, selected and deleted there too. It covers
// the whole shape editor window while it is open. Message thread.
class VEXO_SG_EDITOR_LOAD : public juce::Component,
                            public POST_COMMAND,
                            public juce::Timer,
                            public juce::DragAndDropContainer
{
public:
    static constexpr int kTimerMs = 10;
    static constexpr const char* kDragDescription = "QELM CURVE";

    VEXO_SG_EDITOR_LOAD(ShapeGenerator* generator, int id0, int id1, int id2, int id3,
                        CurveTable* table);
    ~VEXO_SG_EDITOR_LOAD() override;

    void bindGenerator(ShapeGenerator& generator);
    // Rebuilds the built-ins, the file thumbnails and the morphs from the generator's folder.
    void reloadLibrary();
    void handleReplies(std::vector<PostedCommand*>& replies);
    void handleReplies(std::vector<PostedCommand*>* replies)
    {
        if (replies != nullptr)
            handleReplies(*replies);
    }
    void setCurveTable(CurveTable* table) { curveTable = table; }
    // Makes the column's thumbnails of the bound library now rather than when the browser shows.
    void fillLibraryColumn();
    void setFolders(const AppFolders& f) { folders = f; }

    void handleCommandMessage(int id) override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;
    void visibilityChanged() override;

    GeneratorAddress generatorAddress;
    ShapeGenerator* boundGenerator = nullptr; // not owned
    CurveTable* curveTable = nullptr;         // not owned
    int generatorMode = 0;
    std::vector<std::unique_ptr<VEXO_SHAPE_PREVIEW_CONTAINER>> builtInThumbnails;
    std::vector<std::unique_ptr<VEXO_SHAPE_PREVIEW_CONTAINER>> fileThumbnails;
    std::vector<std::unique_ptr<VEXO_SHAPE_PREVIEW_CONTAINER>> morphThumbnails;
    // The column of the generator's own library, and its parts under the browser's names.
    LibraryThumbnailColumn library;
    std::array<std::unique_ptr<VEXO_SHAPE_PREVIEW_CONTAINER>, LibraryThumbnailColumn::kSlots>&
        libraryThumbnails = library.slots;
    std::unique_ptr<VEXO_ARRAY>& libraryColumn = library.column;
    VEXO_SG_EDITOR_CLOSE closeButton;
    VEXO_SG_SELECTOR_ARROW prevPageArrow{false, VEXO_SG_SELECTOR_ARROW::triangle};
    VEXO_SG_SELECTOR_ARROW nextPageArrow{true, VEXO_SG_SELECTOR_ARROW::triangle};
    int page = 0, lastPage = 0, itemsPerPage = 0;
    float gridFraction = 0.85f;
    float builtInTop = librarylayout::kBuiltInTop, filesTop = 0.0f;
    int builtInCount = 0, fileCount = 0, morphCount = 0;
    bool dragActive = false;
    float dragFade = 0.0f, pulseTime = 0.0f, pulse = 0.0f;
    bool shiftShown = false;
    librarylayout::CloseCountdown closing;
    // The real-time modifier keys; tests set their own.
    std::function<ModifierState()> modifiers;

private:
    // What a drag carries to the column: the dragged thumbnail's ids and, for a morph, its set.
    class DragSource : public juce::Component, public ColumnDropSource
    {
    public:
        void* attachedObject() const override { return attached; }
        int onItemCommandId() const override { return onItem; }
        int emptySpaceCommandId() const override { return onEmpty; }
        void* attached = nullptr;
        int onItem = 0, onEmpty = 0;
    };

    void startDrag(VEXO_SHAPE_PREVIEW_CONTAINER& thumbnail, int onItem, int onEmpty, void* set);
    int libraryTargetIndex() const;
    juce::File shapeFolder() const;
    std::vector<VEXO_SHAPE_PREVIEW_CONTAINER*>
    listOf(const std::vector<std::unique_ptr<VEXO_SHAPE_PREVIEW_CONTAINER>>& list) const;

    AppFolders folders;
    DragSource dragSource;
    juce::uint32 lastTickMs = 0;
};
