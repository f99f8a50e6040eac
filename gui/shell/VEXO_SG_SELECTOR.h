#pragma once

#include "gui/shell/PresetFolderGroup.h"
#include "gui/shell/VEXO_SG_SELECTOR_ARROW.h"
#include "gui/shell/mylabel.h"
#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

enum SelectorKind
{
    List = 0,   // shows the selected entry; a click lists them all; arrows step through them
    Toggle = 1, // an ON/OFF option row: check box and the first entry as caption
    Button = 2, // a circular push button
    Preset = 3  // the preset browser: views, previous/next/dice, the save-as field
};

// The editor's general-purpose choice widget. It never talks to the processor: it tells its
// parent what happened through child-to-parent command ids, and its owners read and write a few
// members directly.
//
// Preset entries (kind 3) read [folder "/"] name ["(" code ")"], the code being a type letter, a
// user mark and a favourite mark ("1" = set). browsePosition encodes the view: below 1000 "All
// Presets" and the entry index; else view * 1000 + index, with view 1 "User", 2 "Favorites" and
// 10 + g folder group g (index inside the group's names for those).
class VEXO_SG_SELECTOR : public juce::Component,
                         public POST_COMMAND,
                         public juce::Label::Listener,
                         private juce::Timer
{
public:
    static constexpr int viewAll = 0;
    static constexpr int viewUser = 1;
    static constexpr int viewFavorites = 2;
    static constexpr int viewFirstFolder = 10;
    static constexpr int viewStride = 1000;
    static constexpr int linkItemId = 20000002;
    static constexpr int importItemId = 20000003;
    static constexpr int fieldTickMs = 40;

    static constexpr juce::uint32 textColour = 0xffffffff;
    static constexpr juce::uint32 backColour = 0xff000000;
    static constexpr juce::uint32 presetBackColour = 0xff0a0c0e;

    VEXO_SG_SELECTOR(int commandId, int kind);
    ~VEXO_SG_SELECTOR() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override {}
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage(int id) override;
    void labelTextChanged(juce::Label* label) override;
    void parentHierarchyChanged() override;

    void addItem(const juce::String& text, const juce::String& suffix = {});
    void setSelectedIndex(int i);
    juce::String getSelectedName() const;
    void setModified(bool modified);
    // The view test for views 0, 1 and 2; trims `entry` to its display form.
    static bool entryInCategory(juce::String& entry, int view);
    // The display name of an entry: before its last "(", after its last "/".
    static juce::String displayName(const juce::String& entry);
    // Save-as: with Shift held asks the parent to delete instead.
    void beginSaveAs(juce::ModifierKeys mods = juce::ModifierKeys::getCurrentModifiersRealtime());
    void checkNewName(const juce::String& text);
    // The name a save-as text gives: path and control characters and leading dots removed.
    static juce::String cleanPresetName(const juce::String& text);
    void buildFavouriteName(bool favourite, juce::String& oldEntry, juce::String& newEntry,
                            juce::String& name);
    // A scan passes keepSorted false for each preset and sorts the groups once at its end.
    void addToFolderGroup(const juce::String& folderName, const juce::String& folderPath,
                          const juce::String& presetName, bool keepSorted = true);
    void sortFolderGroups();
    juce::String getCategoryCaption();

    // The preset browser's menu as a click shows it (sorts the folder groups first).
    juce::PopupMenu buildPresetMenu();
    // Carries out a pick r of the preset menu.
    void applyPresetMenuResult(int r);
    // The text the preset browser draws and its font height (after clamping the selection).
    juce::String presetCaptionText();
    float presetFontHeight(const juce::String& text) const;
    // The selection as paint clamps it and writes it back (-1 stays).
    void clampSelection();

    const int commandId;
    const int kind;
    juce::StringArray entries;
    int selectedIndex = -1;
    int browsePosition = -1;
    bool isHovered = false;
    bool isModified = false;
    bool isOn = false;
    bool audioRunning = true;
    bool nameEntered = false;
    int helpIndex = -1;
    juce::String newName;
    juce::String categoryCaption = "All Presets";
    bool captionDirty = false;
    std::vector<std::unique_ptr<PresetFolderGroup>> folderGroups;
    mylabel nameField;
    VEXO_SG_SELECTOR_ARROW previousArrow{false, VEXO_SG_SELECTOR_ARROW::triangle};
    VEXO_SG_SELECTOR_ARROW nextArrow{true, VEXO_SG_SELECTOR_ARROW::triangle};
    std::unique_ptr<VEXO_SG_SELECTOR_ARROW> diceButton;

private:
    void timerCallback() override;
    void postToParent(int id);
    void postToGrandparent(int id);
    void stepPreset(bool forward);
    void randomPreset();
    void selectInFolder(int view, int j);
    // The first entry of the group's folder with this display name (ignoring case), -1 when none.
    int entryIndexInFolder(const PresetFolderGroup& group, const juce::String& name) const;
    PresetFolderGroup* folderGroupOfView(int view) const;
    void showListMenu();
    void showPresetMenu();
};
