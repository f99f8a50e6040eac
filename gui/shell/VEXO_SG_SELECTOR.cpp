/*
 * One control with four behaviours chosen by kind: a list, a toggle, a push button and a preset
 * browser. Clicks, menu results and commands from the child arrows change the selection first and
 * then post commandId or another id to the parent, which reads the new state from here. The preset
 * browser keeps two positions: selectedIndex points into entries, while browsePosition is view *
 * viewStride plus a place within that view. Entries are strings such as "Pack/Bass(A10)", holding
 * an optional folder, a name and a three-character code that the category tests read. Saving under
 * a new name runs from beginSaveAs() through the name field to checkNewName().
 */
#include "gui/shell/VEXO_SG_SELECTOR.h"

#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/EmbeddedImages.h"
#include "gui/shell/FontTable.h"
#include "gui/shell/GuiCommandIds.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr juce::uint32 menuBackground = 0xff0c0c0c;
constexpr juce::uint32 menuText = 0xffe7e7e7;
constexpr juce::uint32 menuHighlight = 0xff555555;
constexpr juce::uint32 menuHighlightText = 0xffffffff;
constexpr const char* menuFace = "Arial Unicode MS";
// The link item names our own page, no outside service.
constexpr const char* linkItemText = "Get Presets & Video Tips on the QELM Page...";

juce::Colour text(float alpha)
{
    return juce::Colour(VEXO_SG_SELECTOR::textColour).withAlpha(alpha);
}

// The pop-up menu look every selector gives the look-and-feel it draws with. A face name given
// to JUCE is always an installed one: JUCE draws nothing with a face it cannot find.
void applyMenuLook(juce::LookAndFeel& lf)
{
    // The look-and-feel is shared, so these settings reach the other menus drawn with it as well.
    // Only the plain JUCE branch resolves the face name here.
    if (auto* ours = dynamic_cast<CorvaneLookAndFeel*>(&lf))
        ours->setDesignSansSerif(menuFace);
    else
        lf.setDefaultSansSerifTypefaceName(FontTable::resolve(menuFace));
    lf.setColour(juce::PopupMenu::backgroundColourId, juce::Colour(menuBackground));
    lf.setColour(juce::PopupMenu::textColourId, juce::Colour(menuText));
    lf.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(menuHighlight));
    lf.setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(menuHighlightText));
}

// The text after the first occurrence of `prefix` (searched ignoring case).
juce::String afterFirst(const juce::String& s, const char* prefix)
{
    return s.fromFirstOccurrenceOf(prefix, false, true);
}
} // namespace

VEXO_SG_SELECTOR::VEXO_SG_SELECTOR(int id, int k) : commandId(id), kind(k)
{
    addAndMakeVisible(previousArrow);
    addAndMakeVisible(nextArrow);
    // The arrows are children of every kind but are shown only where stepping has a meaning.
    const bool arrows = kind == List || kind == Preset;
    previousArrow.setVisible(arrows);
    nextArrow.setVisible(arrows);
    if (kind == Preset)
    {
        diceButton = std::make_unique<VEXO_SG_SELECTOR_ARROW>(false, VEXO_SG_SELECTOR_ARROW::die);
        addAndMakeVisible(*diceButton);
    }

    addAndMakeVisible(nameField);
    nameField.setVisible(false);
    nameField.setFont(FontTable::font(menuFace, 15.0f));
    nameField.setJustificationType(juce::Justification::centred);
    // A single click does not open the editor, a double click does, and losing focus discards what
    // was typed.
    nameField.setEditable(false, true, true);
    const juce::Colour black(backColour);
    nameField.setColour(juce::Label::backgroundColourId, black);
    nameField.setColour(juce::Label::textColourId, black);
    nameField.setColour(juce::Label::outlineColourId, black);
    nameField.setColour(juce::Label::outlineWhenEditingColourId, juce::Colour(0x00000000));
    nameField.setColour(juce::TextEditor::textColourId, black);
    nameField.setColour(juce::TextEditor::backgroundColourId, black);
    nameField.setColour(juce::TextEditor::highlightColourId, juce::Colour(0xff0000ff));
    nameField.addListener(this);

    // No parent exists yet, so the default look is set here; parentHierarchyChanged() repeats this
    // for the look found once the selector is placed.
    applyMenuLook(juce::LookAndFeel::getDefaultLookAndFeel());
    setSize(700, 100);
    startTimer(fieldTickMs);
}

VEXO_SG_SELECTOR::~VEXO_SG_SELECTOR()
{
    // No tick or label callback may reach the selector once its members are being destroyed.
    stopTimer();
    nameField.removeListener(this);
}

void VEXO_SG_SELECTOR::parentHierarchyChanged()
{
    // Inside the editor the menus draw with its look-and-feel.
    applyMenuLook(getLookAndFeel());
}

void VEXO_SG_SELECTOR::postToParent(int id)
{
    // The message is delivered later by the message loop, so state the parent will read must be
    // set before the handler returns. Without a parent the command is dropped.
    if (auto* p = getParentComponent())
        p->postCommandMessage(id);
}

void VEXO_SG_SELECTOR::postToGrandparent(int id)
{
    if (auto* p = getParentComponent())
        if (auto* gp = p->getParentComponent())
            gp->postCommandMessage(id);
}

// ---- owners' operations

void VEXO_SG_SELECTOR::addItem(const juce::String& t, const juce::String& suffix)
{
    entries.add(t + suffix);
}

void VEXO_SG_SELECTOR::setSelectedIndex(int i)
{
    // A negative index selects entry 0 and a too large one the last entry. With an empty list, 0
    // becomes -1, meaning no selection.
    selectedIndex = i < 0 ? 0 : std::min(i, entries.size() - 1);
    repaint();
    // Clearing the flag lets the prompt in paintOverChildren() appear at the next edit.
    nameEntered = false;
}

juce::String VEXO_SG_SELECTOR::getSelectedName() const
{
    const juce::String e = entries[selectedIndex]; // empty when out of range
    // A preset loses its code but keeps its folder: "Pack/Bass(A10)" gives "Pack/Bass". Other
    // kinds return the entry unchanged.
    if (kind == Preset && selectedIndex < 10000)
        return e.upToLastOccurrenceOf("(", false, false);
    return e;
}

void VEXO_SG_SELECTOR::setModified(bool modified)
{
    if (modified == isModified)
        return;
    isModified = modified;
    repaint();
}

juce::String VEXO_SG_SELECTOR::displayName(const juce::String& entry)
{
    // "Pack/Bass(A10)" becomes "Pack/Bass" and then "Bass". An entry without a bracket or slash
    // passes through whole.
    return entry.upToLastOccurrenceOf("(", false, false).fromLastOccurrenceOf("/", false, false);
}

bool VEXO_SG_SELECTOR::entryInCategory(juce::String& entry, int view)
{
    // This test comes before any stripping and is the one exit that leaves entry untouched. Every
    // later exit, also one returning false, leaves it shortened, so callers pass a copy.
    if (view == viewUser && entry.startsWith("INIT"))
        return false;
    juce::String code;
    const int open = entry.indexOfChar('(');
    if (open >= 0)
    {
        const juce::String rest = entry.substring(open + 1);
        const int close = rest.indexOfChar(')');
        code = close < 0 ? rest : rest.substring(0, close);
        entry = entry.replace("(" + code + ")", "", true);
    }
    bool inFolder = false;
    if (entry.containsChar('/'))
    {
        entry = entry.fromLastOccurrenceOf("/", false, false);
        inFolder = true;
    }
    if (view == viewAll)
        return true;
    // An entry without a three-character code shows up only under all presets. This check also
    // protects the character reads below.
    if (code.length() != 3)
        return false;
    // Presets outside a folder count as the user's own; inside one the second character must be
    // '1'. "Pack/Bass(A10)" is a user preset but no favourite, while "Bass(A01)" is both.
    if (view == viewUser)
        return !inFolder || code[1] == '1';
    return code[2] == '1';
}

// Rewrites the selected entry with a changed favourite mark and hands back the old entry, the new
// entry and the bare name. The three strings are appended to, so they must be empty on entry.
// Setting the mark on "Pack/Bass(A10)" gives "Pack/Bass(A11)": the first two code characters stay
// and the third changes. An entry without brackets gets "(A01)" or "(A00)". With a code of another
// length the list stays as it was and newEntry stays empty, though oldEntry and name are already
// filled.
void VEXO_SG_SELECTOR::buildFavouriteName(bool favourite, juce::String& oldEntry,
                                          juce::String& newEntry, juce::String& name)
{
    if (selectedIndex < 0 || selectedIndex >= entries.size())
        return;
    const juce::String e = entries[selectedIndex];
    oldEntry += e;
    name += e;
    name = name.upToLastOccurrenceOf("(", false, false);
    if (e.containsChar('(') && e.containsChar(')'))
    {
        juce::String code =
            e.fromLastOccurrenceOf("(", false, false).upToLastOccurrenceOf(")", false, false);
        if (code.length() != 3)
            return;
        code = code.substring(0, 2) + (favourite ? "1" : "0");
        newEntry += name + "(" + code + ")";
    }
    else
        newEntry += name + (favourite ? "(A01)" : "(A00)");
    entries.set(selectedIndex, e.replace(oldEntry, newEntry));
}

void VEXO_SG_SELECTOR::addToFolderGroup(const juce::String& folderName,
                                        const juce::String& folderPath,
                                        const juce::String& presetName, bool keepSorted)
{
    // The first group that answers true ends the search. If none does, a new group is made and
    // owned by folderGroups.
    for (auto& g : folderGroups)
        if (g->addEntryIfAbsent(folderName, folderPath, presetName, keepSorted))
            return;
    auto g = std::make_unique<PresetFolderGroup>();
    g->addEntryIfAbsent(folderName, folderPath, presetName, keepSorted);
    folderGroups.push_back(std::move(g));
}

void VEXO_SG_SELECTOR::sortFolderGroups()
{
    for (auto& g : folderGroups)
        g->sortEntries();
}

PresetFolderGroup* VEXO_SG_SELECTOR::folderGroupOfView(int view) const
{
    // Returns null for the fixed views and for a folder number past the end. The pointer is not
    // owning; it survives a sort of folderGroups, which moves only the owning pointers.
    const int g = view - viewFirstFolder;
    return g >= 0 && g < int(folderGroups.size()) ? folderGroups[size_t(g)].get() : nullptr;
}

juce::String VEXO_SG_SELECTOR::getCategoryCaption()
{
    // The caption is worked out only after captionDirty was set, as a menu choice does. A folder
    // view whose group is gone keeps the former caption.
    if (captionDirty)
    {
        captionDirty = false;
        const int view = browsePosition / viewStride;
        if (browsePosition < viewStride)
            categoryCaption = "All Presets";
        else if (view == viewUser)
            categoryCaption = "User";
        else if (view == viewFavorites)
            categoryCaption = "Favorites";
        else if (auto* g = folderGroupOfView(view))
            categoryCaption = g->folderName;
    }
    return categoryCaption;
}

// ---- commands and navigation

void VEXO_SG_SELECTOR::handleCommandMessage(int id)
{
    // With audio stopped, a confirmed preset name is still accepted; other commands only tell the
    // parent that something was pressed while idle.
    if (!audioRunning)
    {
        if (kind == Preset && id == GuiCommandId::nameConfirmed)
        {
            nameEntered = true;
            checkNewName(nameField.typedText);
        }
        else
            postToParent(GuiCommandId::pressedWhileIdle);
        return;
    }
    // List stepping stops at both ends without wrapping, and the parent hears only of a real
    // change.
    if (kind == List)
    {
        const int count = entries.size();
        bool changed = false;
        if (id == GuiCommandId::previous && selectedIndex > 0)
        {
            --selectedIndex;
            changed = true;
        }
        else if (id == GuiCommandId::next && selectedIndex < count - 1)
        {
            ++selectedIndex;
            changed = true;
        }
        if (changed)
        {
            postToParent(commandId);
            repaint();
        }
        return;
    }
    if (kind != Preset)
        return;
    if (id == GuiCommandId::previous || id == GuiCommandId::next)
        stepPreset(id == GuiCommandId::next);
    else if (id == GuiCommandId::random)
        randomPreset();
    else if (id == GuiCommandId::nameConfirmed)
    {
        nameEntered = true;
        checkNewName(nameField.typedText);
    }
    else if (id >= GuiCommandId::pageNone && id <= GuiCommandId::pagePassedLast)
        postToParent(id);
}

int VEXO_SG_SELECTOR::entryIndexInFolder(const PresetFolderGroup& group,
                                         const juce::String& name) const
{
    // Two folders may hold presets of one name: the entry must lie in the group's folder.
    for (int k = 0; k < entries.size(); ++k)
    {
        // For group "Pack" and name "Bass", "Pack/Bass(A10)" matches but "Other/Bass(A10)" and a
        // plain "Bass" do not. Case is ignored, and -1 means no match.
        const juce::String& e = entries[k];
        if (e.containsChar('/') &&
            e.upToFirstOccurrenceOf("/", false, false).equalsIgnoreCase(group.folderName) &&
            displayName(e).equalsIgnoreCase(name))
            return k;
    }
    return -1;
}

void VEXO_SG_SELECTOR::selectInFolder(int view, int j)
{
    // The caller must ensure that the view has a group and that j lies inside entryNames, since
    // neither is checked here. When no entry matches, selectedIndex stays put while browsePosition
    // still moves to j.
    const PresetFolderGroup& group = *folderGroupOfView(view);
    if (const int k = entryIndexInFolder(group, group.entryNames[size_t(j)]); k >= 0)
        selectedIndex = k;
    browsePosition = view * viewStride + j;
    postToParent(commandId);
    repaint();
}

void VEXO_SG_SELECTOR::stepPreset(bool forward)
{
    const int count = entries.size();
    if (browsePosition < viewStride)
    {
        // A sole entry cannot be stepped away from, so it is selected again and the parent is
        // told.
        if (count == 1)
        {
            browsePosition = selectedIndex;
            postToParent(commandId);
            repaint();
            return;
        }
        if (forward ? selectedIndex >= count - 1 : selectedIndex < 1)
            return;
        selectedIndex += forward ? 1 : -1;
        browsePosition = selectedIndex;
        postToParent(commandId);
        repaint();
        return;
    }

    const int view = browsePosition / viewStride;
    // In the user and favourites views p is an index into entries; in a folder view it is an index
    // into the group's entryNames.
    const int p = browsePosition - view * viewStride;
    if (view == viewUser || view == viewFavorites)
    {
        if (count == 0)
            return;
        const auto member = [&](int k)
        {
            // entryInCategory() shortens its argument, so the test works on a copy. Entries whose
            // name is empty after stripping are passed over.
            juce::String copy = entries[k];
            return entryInCategory(copy, view) && copy.isNotEmpty();
        };
        int found = -1;
        if (forward)
        {
            // The search skips entries of other categories: with 5 entries and p at 1 it tries 2,
            // 3 and 4 in turn. The clamp keeps the start inside a list that has become shorter
            // since p was set.
            for (int k = std::min(count - 1, p + 1); k < count && found < 0; ++k)
                if (member(k))
                    found = k;
        }
        else
        {
            for (int k = std::min(std::max(0, p - 1), count - 1); k >= 0 && found < 0; --k)
                if (member(k))
                    found = k;
        }
        if (found < 0)
            return;
        selectedIndex = found;
        browsePosition = view * viewStride + found;
        postToParent(commandId);
        repaint();
        return;
    }

    auto* group = folderGroupOfView(view);
    if (group == nullptr)
        return;
    // Folder steps do not wrap: forward needs a name after p, and backward needs p above 0.
    const int n = int(group->entryNames.size());
    if (forward ? p + 1 < n : p > 0)
        selectInFolder(view, forward ? p + 1 : std::min(p - 1, n - 1));
}

void VEXO_SG_SELECTOR::randomPreset()
{
    juce::Random random;
    const int count = entries.size();
    if (browsePosition < viewStride)
    {
        if (count == 0)
            return;
        selectedIndex = browsePosition = random.nextInt(count);
        repaint();
        postToParent(GuiCommandId::presetSelector);
        return;
    }
    const int view = browsePosition / viewStride;
    if (view == viewUser || view == viewFavorites)
    {
        std::vector<int> members;
        for (int k = 0; k < count; ++k)
        {
            juce::String copy = entries[k];
            if (entryInCategory(copy, view))
                members.push_back(k);
        }
        // The loop below draws until it gets something other than the current entry. A single
        // member equal to selectedIndex would keep it running forever; two different members
        // guarantee an end.
        if (members.size() < 2)
            return;
        int pick;
        do
            pick = members[size_t(random.nextInt(int(members.size())))];
        while (pick == selectedIndex);
        selectedIndex = pick;
        browsePosition = view * viewStride + pick;
        postToParent(commandId);
        repaint();
        return;
    }
    auto* group = folderGroupOfView(view);
    if (group == nullptr || group->entryNames.empty())
        return;
    selectInFolder(view, random.nextInt(int(group->entryNames.size())));
}

// ---- mouse and menus

void VEXO_SG_SELECTOR::mouseEnter(const juce::MouseEvent&)
{
    isHovered = true;
    // A negative helpIndex means the option has no help, so neither entering nor leaving is
    // reported.
    if (helpIndex >= 0)
        postToParent(GuiCommandId::optionEnteredFirst + helpIndex);
    repaint();
}

void VEXO_SG_SELECTOR::mouseExit(const juce::MouseEvent&)
{
    isHovered = false;
    if (helpIndex >= 0)
        postToParent(GuiCommandId::optionLeft);
    repaint();
}

void VEXO_SG_SELECTOR::mouseDown(const juce::MouseEvent& e)
{
    if (!audioRunning)
    {
        postToParent(GuiCommandId::pressedWhileIdle);
        return;
    }
    switch (kind)
    {
    // A toggle flips and a button lights before the post, so the parent finds the new isOn. A
    // button acts on the press, not on the release.
    case Toggle:
        isOn = !isOn;
        repaint();
        postToParent(commandId);
        break;
    case Button:
        isOn = true;
        repaint();
        postToParent(commandId);
        break;
    case List:
        if (!entries.isEmpty())
            showListMenu();
        break;
    case Preset:
        // The left quarter does not open the menu: at a width of 700 the click must lie beyond x =
        // 175.
        if (!entries.isEmpty() && e.x > getWidth() * 25 / 100)
            showPresetMenu();
        break;
    default:
        break;
    }
}

void VEXO_SG_SELECTOR::mouseUp(const juce::MouseEvent&)
{
    // This does not depend on audioRunning, so a button pressed just before audio stops still goes
    // off.
    if (kind == Button)
    {
        isOn = false;
        repaint();
    }
}

void VEXO_SG_SELECTOR::showListMenu()
{
    juce::PopupMenu menu;
    // Ids start at 1 because a result of 0 means the menu was dismissed; the callback subtracts
    // the 1 again.
    for (int i = 0; i < entries.size(); ++i)
        menu.addItem(i + 1, entries[i], true, i == selectedIndex);
    AsyncDialogs::showMenu(this, menu,
                           [this](int r)
                           {
                               if (r < 1)
                                   return;
                               selectedIndex = r - 1;
                               postToParent(commandId);
                               repaint();
                           });
}

juce::PopupMenu VEXO_SG_SELECTOR::buildPresetMenu()
{
    if (folderGroups.size() >= 2)
    {
        // A folder view is browsed by the group's place in the list: follow the group there.
        const PresetFolderGroup* browsed = folderGroupOfView(browsePosition / viewStride);
        std::stable_sort(folderGroups.begin(), folderGroups.end(),
                         [](const auto& a, const auto& b)
                         { return a->folderName.compareIgnoreCase(b->folderName) < 0; });
        for (size_t g = 0; browsed != nullptr && g < folderGroups.size(); ++g)
            if (folderGroups[g].get() == browsed)
                browsePosition =
                    (viewFirstFolder + int(g)) * viewStride + browsePosition % viewStride;
    }
    // An entry is listed in each view it belongs to, under a different id: view * viewStride + j +
    // 1. The id therefore tells both the view and the entry. This holds only while entries and
    // folder lists are shorter than viewStride; beyond that, ids would run into the next view.
    juce::PopupMenu views[3];
    for (int j = 0; j < entries.size(); ++j)
        for (int view = viewAll; view <= viewFavorites; ++view)
        {
            juce::String copy = entries[j];
            if (entryInCategory(copy, view))
                views[view].addItem(view * viewStride + j + 1, copy, true,
                                    view * viewStride + j == browsePosition);
        }
    // Integer division: the initial -1 counts as "All Presets".
    const int shownView = browsePosition / viewStride;
    juce::PopupMenu menu;
    menu.addSubMenu("All Presets (" + juce::String(entries.size()) + ")", views[viewAll], true,
                    nullptr, shownView == viewAll);
    menu.addSeparator();
    menu.addSubMenu("User", views[viewUser], true, nullptr, shownView == viewUser);
    menu.addSubMenu("Favorites", views[viewFavorites], true, nullptr, shownView == viewFavorites);
    menu.addSeparator();

    for (size_t g = 0; g < folderGroups.size(); ++g)
    {
        if (g > 0)
            menu.addSeparator();
        // Folder items number the places in entryNames, not in entries, so applyPresetMenuResult()
        // has to look up the matching entry.
        const int view = viewFirstFolder + int(g);
        juce::PopupMenu items;
        const auto& names = folderGroups[g]->entryNames;
        for (size_t l = 0; l < names.size(); ++l)
            items.addItem(view * viewStride + int(l) + 1, names[l], true,
                          view * viewStride + int(l) == browsePosition);
        // The folder icon is decoded for each submenu.
        auto icon = std::make_unique<juce::DrawableImage>();
        icon->setImage(EmbeddedImages::image(EmbeddedImages::folderIcon));
        menu.addSubMenu(folderGroups[g]->folderName, items, true, std::move(icon),
                        shownView == view);
    }

    menu.addSeparator();
    menu.addItem(linkItemId, linkItemText);
    menu.addSeparator();
    menu.addItem(importItemId, "Import Pack(s) Manually...");
    return menu;
}

void VEXO_SG_SELECTOR::showPresetMenu()
{
    AsyncDialogs::showMenu(
        this, buildPresetMenu(), [this](int r) { applyPresetMenuResult(r); }, getWidth());
}

void VEXO_SG_SELECTOR::applyPresetMenuResult(int r)
{
    if (r < 1)
        return;
    // The two action items are tested before the id is decoded as a position, so their ids must be
    // ones no entry can reach. Both go to the grandparent and leave the selection alone.
    if (r == linkItemId)
    {
        postToGrandparent(GuiCommandId::openMakerPage);
        return;
    }
    if (r == importItemId)
    {
        postToGrandparent(GuiCommandId::importPresetPacks);
        return;
    }
    browsePosition = selectedIndex = r - 1;
    captionDirty = true;
    // In the fixed views the remainder is already the entry index. In a folder view it is a place
    // in the group, which is turned into an entry by folder and name.
    if (r - 1 < viewFirstFolder * viewStride)
        selectedIndex = (r - 1) % viewStride;
    else if (auto* group = folderGroupOfView((r - 1) / viewStride))
    {
        const size_t l = size_t((r - 1) % viewStride);
        if (l < group->entryNames.size())
            if (const int k = entryIndexInFolder(*group, group->entryNames[l]); k >= 0)
                selectedIndex = k;
    }
    postToParent(commandId);
    repaint();
}

// ---- name field

juce::String VEXO_SG_SELECTOR::cleanPresetName(const juce::String& t)
{
    juce::String out;
    for (auto p = t.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        // Besides control characters, this drops characters that file systems reject or treat as
        // path separators; displayName() would also read a '/' as a folder. Dropping them before
        // the dots matters: "/.x" becomes ".x" and then "x".
        if (juce::String("\\/:*?|<>\"").containsChar(c) || c < 0x20 || c == 0x7f)
            continue;
        out += juce::String::charToString(c);
    }
    // A leading dot would save a hidden file, which no scan lists.
    while (out.startsWithChar('.'))
        out = out.substring(1);
    return out;
}

void VEXO_SG_SELECTOR::beginSaveAs(juce::ModifierKeys mods)
{
    // With shift held the same action asks the parent to delete and no name field opens.
    if (mods.isShiftDown())
    {
        postToParent(GuiCommandId::deleteRequest);
        return;
    }
    nameField.setVisible(true);
    nameField.setAlwaysOnTop(true);
    juce::String name = getSelectedName();
    if (name.containsChar('/'))
        name = name.fromLastOccurrenceOf("/", false, false);
    // The text is set before showEditor() because the editor starts with the label's text and
    // setText() closes an open editor. Without dontSendNotification, labelTextChanged() would run
    // and hide the field at once.
    nameField.setText(name, juce::dontSendNotification);
    nameField.showEditor();
    repaint();
}

void VEXO_SG_SELECTOR::checkNewName(const juce::String& t)
{
    // newName is stored before saveAsName is posted, because the parent reads it when the message
    // arrives. A name such as "..." is cleaned to nothing, so it leads to the message box and no
    // save is requested.
    newName = cleanPresetName(t);
    nameField.setVisible(false);
    repaint();
    if (newName.isNotEmpty())
    {
        nameField.setVisible(false);
        repaint();
        postToParent(GuiCommandId::saveAsName);
        return;
    }
    AsyncDialogs::showMessage(this, "Preset Name too Short",
                              "Preset Name is too Short, please enter at least 1 character");
    repaint();
}

void VEXO_SG_SELECTOR::labelTextChanged(juce::Label* label)
{
    checkNewName(label->getText());
}

void VEXO_SG_SELECTOR::timerCallback()
{
    // An edit that ends without a text change or is discarded never reaches labelTextChanged(), so
    // this tick hides the field left behind.
    if (nameField.isVisible() && !nameField.isBeingEdited())
    {
        nameField.setVisible(false);
        repaint();
    }
}

// ---- layout and drawing

void VEXO_SG_SELECTOR::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    // For a preset selector of 700 by 100, c is 15 and s is 70: the arrows start at x = 85 and x =
    // 145, and the die covers 20 to 80. In a list the next arrow starts at 615 and ends c before
    // the right edge.
    const int c = h * 10 / 63;
    const int s = std::max(0, h - 2 * c);
    previousArrow.setBounds(c + s, c, s, s);
    nextArrow.setBounds(c + (kind == Preset ? h * 39 / 30 : w - h), c, s, s);
    if (diceButton != nullptr)
    {
        const int q = h / 5;
        diceButton->setBounds(q, q, std::max(0, h - 2 * q), std::max(0, h - 2 * q));
    }
    nameField.setBounds(2, 2, w - 4, h - 4);
}

void VEXO_SG_SELECTOR::clampSelection()
{
    // An index of -1 is kept because it stands for no selection, shown as "INIT". With 5 entries,
    // 9 becomes 4.
    if (selectedIndex == -1 || entries.isEmpty())
        return;
    selectedIndex = juce::jlimit(0, entries.size() - 1, selectedIndex);
}

juce::String VEXO_SG_SELECTOR::presetCaptionText()
{
    // Modified "Pack/F- Bass(A10)" goes through "F- Bass" and "* F- Bass *" to "* Bass *". The
    // stars are added before the prefix is removed, which is why the starred prefixes need their
    // own branches.
    clampSelection();
    juce::String n = selectedIndex < 0 ? juce::String("INIT") : entries[selectedIndex];
    n = n.upToLastOccurrenceOf("(", false, false);
    if (n.containsChar('/'))
        n = n.fromLastOccurrenceOf("/", false, false);
    if (isModified)
        n = "* " + n + " *";
    if (n.startsWith("F- "))
        n = afterFirst(n, "F- ");
    else if (n.startsWith("M- "))
        n = afterFirst(n, "M- ");
    else if (n.startsWith("* F- "))
        n = "* " + afterFirst(n, "* F- ");
    else if (n.startsWith("* M- "))
        n = "* " + afterFirst(n, "* M- ");
    return n;
}

float VEXO_SG_SELECTOR::presetFontHeight(const juce::String& t) const
{
    // A height of 100 gives 61.2. Captions over 22 characters shrink in proportion to their
    // length, so 42 characters give 30.6.
    float fh = float(getHeight()) * 0.68f * 0.9f;
    if (t.length() > 22)
        fh = fh * 21.0f / float(t.length());
    return fh;
}

void VEXO_SG_SELECTOR::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    const float fw = float(w);
    const float fh = float(h);
    const auto near = [](float x) { return juce::roundToInt(x); };

    switch (kind)
    {
    case List:
    {
        g.fillAll(juce::Colour(backColour));
        if (!entries.isEmpty())
        {
            clampSelection();
            juce::String t = selectedIndex < 0 ? juce::String("INIT") : entries[selectedIndex];
            if (isModified)
                t = "* " + t + " *";
            g.setColour(juce::Colour(textColour).darker(0.1f));
            g.setFont(FontTable::font("Verdana", std::max(8.0f, 0.61f * fh)));
            g.drawText(t, juce::Rectangle<int>(0, 0, w, h), juce::Justification::centred, true);
        }
        g.setColour(text(0.18f));
        g.drawRect(juce::Rectangle<int>(0, 0, w, h), 2);
        break;
    }
    case Toggle:
    {
        if (entries.isEmpty())
            return;
        // At height 100 the box is 40 by 40 starting at y = 30, and the caption begins at x = 55
        // with a font height of 57.
        const juce::Rectangle<int> box(0, near(0.3f * fh), near(0.4f * fh), near(0.4f * fh));
        if (isOn)
        {
            g.setColour(text(1.0f));
            g.fillRect(box);
        }
        g.setColour(text(0.55f));
        g.drawRect(box, 1);
        g.setColour(text(isHovered ? 0.8f : (isOn ? 0.95f : 0.55f)));
        const int rowH = near(0.95f * fh);
        g.setFont(FontTable::font("Verdana", float(rowH) * 0.6f));
        const int x = near(0.55f * fh);
        g.drawText(entries[0], juce::Rectangle<int>(x, 0, std::max(0, w - x), rowH),
                   juce::Justification::centredLeft, true);
        break;
    }
    case Button:
    {
        g.setColour(text(0.8f));
        const float r = float(near(0.45f * fh));
        const float cx = float(near(0.5f * fw));
        const float cy = float(near(0.5f * fh));
        if (isHovered)
            g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
        g.drawEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r, 1.7f);
        break;
    }
    case Preset:
    {
        g.fillAll(juce::Colour(presetBackColour));
        // The dark gradient is fully transparent from half height on, so only the upper half is
        // shaded.
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xf0000000), 0.0f, 0.0f,
                                               juce::Colour(0x00000000), 0.0f, float(h / 2),
                                               false));
        g.fillRect(0, 0, w, h);
        if (!entries.isEmpty())
        {
            const juce::String n = presetCaptionText();
            g.setColour(juce::Colour(textColour).darker(0.25f));
            g.setFont(FontTable::font(menuFace, presetFontHeight(n)));
            // The left fifth, 140 pixels of 700, is kept out of the area in which the caption is
            // centred.
            const int x0 = w * 20 / 100;
            g.drawText(n, juce::Rectangle<int>(x0, 0, w - x0, h), juce::Justification::centred,
                       true);
        }
        g.setColour(text(0.058f));
        g.drawRect(juce::Rectangle<int>(0, 0, w, h), 2);
        break;
    }
    default:
        break;
    }
}

void VEXO_SG_SELECTOR::paintOverChildren(juce::Graphics& g)
{
    // The prompt is drawn here because the name field is a child and would cover anything paint()
    // put under it. It disappears once a name has been confirmed or the edit ends.
    if (getWidth() <= 0 || getHeight() <= 0 || !nameField.isBeingEdited() || nameEntered)
        return;
    const auto f = nameField.getBounds();
    g.setFont(FontTable::font("Impact", 0.61f * float(f.getHeight())));
    g.setColour(juce::Colour(0x66ffffff));
    g.drawFittedText("ENTER PRESET NAME", f.getX() + 4, f.getY(), std::max(0, f.getWidth() - 8),
                     std::max(0, f.getHeight()), juce::Justification::centredRight, 4, 0.0f);
}
