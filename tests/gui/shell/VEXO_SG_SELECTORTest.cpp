// The selector: its views over preset entries, stepping and random picks inside a view, the
// favourite mark, folder groups, the preset menu, the save-as name and what the browser draws.

#include "gui/shell/VEXO_SG_SELECTOR.h"

#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiCommandIds.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
constexpr int selectorId = GuiCommandId::presetSelector;

// The selector sits in a recording parent inside a recording grandparent, so ids sent to one can
// be told from ids sent to the other.
class SelectorTest : public ::testing::Test
{
protected:
    SelectorTest()
    {
        grandparent.setSize(800, 200);
        grandparent.addAndMakeVisible(parent);
        parent.setBounds(0, 0, 800, 200);
    }
    VEXO_SG_SELECTOR& make(int kind, std::initializer_list<const char*> items = {})
    {
        // The assignment destroys the selector of an earlier make(), so references to that one
        // must not be used afterwards.
        selector = std::make_unique<VEXO_SG_SELECTOR>(selectorId, kind);
        parent.addAndMakeVisible(*selector);
        selector->setBounds(0, 0, 400, 40);
        for (auto* i : items)
            selector->addItem(i);
        return *selector;
    }
    // What the selector posted to its parent since the last call.
    std::vector<int> posted()
    {
        testsupport::runMessageLoopFor(15);
        auto ids = parent.ids;
        parent.ids.clear();
        return ids;
    }
    // Runs the handler at once, so indices can be read straight away; what it posts still needs
    // posted().
    void send(int id) { selector->handleCommandMessage(id); }

    // Declared first, so that JUCE is up before the components are built and stays up until they
    // are gone.
    juce::ScopedJuceInitialiser_GUI juce;
    testsupport::RecordingParent grandparent;
    testsupport::RecordingParent parent;
    std::unique_ptr<VEXO_SG_SELECTOR> selector;
};

// Ten entries, favourites at the given indices.
VEXO_SG_SELECTOR& tenWithFavourites(VEXO_SG_SELECTOR& s, std::initializer_list<int> favourites)
{
    for (int k = 0; k < 10; ++k)
    {
        const bool fav = std::find(favourites.begin(), favourites.end(), k) != favourites.end();
        // The last digit of the tag marks a favourite: with {3, 7} entry 3 is "P3(A11)" and entry
        // 4 is "P4(A10)".
        s.addItem("P" + juce::String(k) + (fav ? "(A11)" : "(A10)"));
    }
    return s;
}
} // namespace

TEST(SelectorViews, CategoryTable)
{
    struct Case
    {
        const char* entry;
        bool user;
        bool favourite;
        const char* shown;
    };
    // Folder and bracketed tail are cut for display while "F- " stays; a tail that is no tag goes
    // too, so "Pad(Live)" shows as "Pad". With (A11) "Live/Take" is a user entry and a favourite,
    // with (A00) it is neither.
    const Case cases[] = {
        {"INIT(A00)", false, false, "INIT"},      {"F- Choir(A00)", true, false, "F- Choir"},
        {"Live/Take(A00)", false, false, "Take"}, {"Live/Take(A11)", true, true, "Take"},
        {"Untagged", false, false, "Untagged"},   {"Pad(Live)", false, false, "Pad"},
        {"Mine(A01)", true, true, "Mine"},
    };
    for (const auto& c : cases)
    {
        // entryInCategory rewrites the string it is given. Each call gets its own copy, for a
        // second call on the same one would find the tag already cut off.
        juce::String all = c.entry, user = c.entry, fav = c.entry;
        EXPECT_TRUE(VEXO_SG_SELECTOR::entryInCategory(all, VEXO_SG_SELECTOR::viewAll)) << c.entry;
        EXPECT_EQ(all, c.shown);
        EXPECT_EQ(VEXO_SG_SELECTOR::entryInCategory(user, VEXO_SG_SELECTOR::viewUser), c.user)
            << c.entry;
        EXPECT_EQ(VEXO_SG_SELECTOR::entryInCategory(fav, VEXO_SG_SELECTOR::viewFavorites),
                  c.favourite)
            << c.entry;
    }
}

TEST_F(SelectorTest, StepsStayInsideTheViewWithoutWrapping)
{
    struct Case
    {
        int view; // 0 "All Presets" (position = index), 2 "Favorites"
        std::initializer_list<int> favourites;
        int start;
        int command;
        // -1 already means that no entry is selected, hence -2.
        int selected; // -2: nothing happens
    };
    // A step goes to the nearest member of the view: with {3, 7}, next from 3 gives 7 and next
    // from 7 does nothing. Entries 0 and 9, the ends of the whole list, differ in Favorites: a
    // step outwards selects the same entry again and posts. In All Presets that step posts
    // nothing.
    const Case cases[] = {
        {2, {3, 7}, 3, GuiCommandId::previous, -2}, {2, {3, 7}, 3, GuiCommandId::next, 7},
        {2, {3, 7}, 7, GuiCommandId::next, -2},     {2, {0, 9}, 0, GuiCommandId::previous, 0},
        {2, {0, 9}, 9, GuiCommandId::next, 9},      {2, {0, 9}, 0, GuiCommandId::next, 9},
        {0, {}, 9, GuiCommandId::next, -2},         {0, {}, 0, GuiCommandId::previous, -2},
        {0, {}, 8, GuiCommandId::next, 9},          {0, {}, 1, GuiCommandId::previous, 0},
    };
    for (const auto& c : cases)
    {
        auto& s = tenWithFavourites(make(Preset), c.favourites);
        // browsePosition holds view and entry in one number, view x viewStride + entry index.
        // Favorites with entry 7 is 2007: the index in the whole list, not the place among the
        // favourites.
        const int base = c.view * VEXO_SG_SELECTOR::viewStride;
        s.selectedIndex = c.start;
        s.browsePosition = base + c.start;
        send(c.command);
        if (c.selected == -2)
        {
            EXPECT_TRUE(posted().empty()) << c.view << " from " << c.start;
            EXPECT_EQ(s.selectedIndex, c.start);
            EXPECT_EQ(s.browsePosition, base + c.start);
            continue;
        }
        EXPECT_EQ(posted(), std::vector<int>{selectorId});
        EXPECT_EQ(s.selectedIndex, c.selected);
        EXPECT_EQ(s.browsePosition, base + c.selected);
    }

    auto& list = make(List, {"a", "b", "c"});
    list.selectedIndex = 2;
    send(GuiCommandId::next);
    EXPECT_TRUE(posted().empty());
    send(GuiCommandId::previous);
    EXPECT_EQ(list.selectedIndex, 1);
    EXPECT_EQ(posted(), std::vector<int>{selectorId});

    // With a single entry both directions select it again and post, where the ten-entry list above
    // stays silent at its ends.
    auto& one = make(Preset, {"Only(A00)"});
    one.selectedIndex = 0;
    send(GuiCommandId::previous);
    send(GuiCommandId::next);
    EXPECT_EQ(posted(), (std::vector<int>{selectorId, selectorId}));
    EXPECT_EQ(one.selectedIndex, 0);

    one.audioRunning = false;
    send(GuiCommandId::next);
    EXPECT_EQ(posted(), std::vector<int>{GuiCommandId::pressedWhileIdle});
}

TEST_F(SelectorTest, RandomInAViewPicksAnotherMember)
{
    auto& one = tenWithFavourites(make(Preset), {4});
    one.selectedIndex = 4;
    // View 2, entry 4: the sole favourite, so there is no other member to pick.
    one.browsePosition = 2004;
    send(GuiCommandId::random);
    EXPECT_TRUE(posted().empty());

    auto& s = tenWithFavourites(make(Preset), {2, 6});
    s.selectedIndex = 2;
    s.browsePosition = 2002;
    for (int round = 0; round < 20; ++round)
    {
        const int before = s.selectedIndex;
        send(GuiCommandId::random);
        // The current entry is left out of the draw, so with two members the result is fixed: 2
        // and 6 take turns, whatever the random numbers are.
        EXPECT_EQ(s.selectedIndex, before == 2 ? 6 : 2);
        EXPECT_EQ(s.browsePosition, 2000 + s.selectedIndex);
    }
    EXPECT_EQ(posted(), std::vector<int>(20, selectorId));

    auto& all = make(Preset, {"A(A00)", "B(A00)"});
    send(GuiCommandId::random);
    EXPECT_EQ(posted(), std::vector<int>{GuiCommandId::presetSelector});
    EXPECT_EQ(all.browsePosition, all.selectedIndex);
}

TEST_F(SelectorTest, FavouriteMarkAndFolderGroupOrder)
{
    struct Case
    {
        const char* entry;
        bool favourite;
        const char* newEntry;
        const char* stored;
    };
    // Only the last digit changes: (A11) becomes (A10) with the first digit kept, and an entry
    // without a tag gets (A01). The brackets of "Pad(Live)" hold no tag, so its stored text stays.
    const Case cases[] = {{"Pad(A00)", true, "Pad(A01)", "Pad(A01)"},
                          {"Pad", true, "Pad(A01)", "Pad(A01)"},
                          {"Live/Pad(A11)", false, "Live/Pad(A10)", "Live/Pad(A10)"},
                          {"Pad(Live)", true, "", "Pad(Live)"}};
    for (const auto& c : cases)
    {
        auto& s = make(Preset, {c.entry});
        s.selectedIndex = 0;
        juce::String oldEntry, newEntry, name;
        s.buildFavouriteName(c.favourite, oldEntry, newEntry, name);
        EXPECT_EQ(oldEntry, c.entry);
        EXPECT_EQ(newEntry, c.newEntry) << c.entry;
        // The call changes the stored entry too, not just the strings it hands back.
        EXPECT_EQ(s.entries[0], c.stored);
    }

    auto& s = make(Preset);
    // "Take" compares as "Take 0", so it sorts after "Take !" and before "Take 1".
    for (auto* n : {"Bass", "Take 2", "Take 10", "take 1", "TAKE 2", "Take", "Take !"})
        s.addToFolderGroup("Live", "/p/Live/", n);
    // Group names match without regard to case: "live" joins "Live", which leaves two groups.
    s.addToFolderGroup("live", "/p/Live/", "Other");
    s.addToFolderGroup("Drums", "/p/Drums/", "Kick");
    ASSERT_EQ(s.folderGroups.size(), 2u);
    // "TAKE 2" is missing because it equals "Take 2" apart from case, and the spelling added first
    // is kept. Digits sort as text, so 10 comes before 2.
    EXPECT_EQ(s.folderGroups[0]->entryNames,
              (std::vector<juce::String>{"Bass", "Other", "Take !", "Take", "take 1", "Take 10",
                                         "Take 2"}));
}

TEST_F(SelectorTest, PresetMenuOpensRightOfTheDiceAndAppliesAPick)
{
    AnsweringDialogs dialogs;
    auto& s = tenWithFavourites(make(Preset), {3, 7});
    // One pixel left of the border still belongs to the dice and must not open the menu.
    s.mouseDown(testsupport::mouseAt(s, {99.0f, 20.0f})); // 400 * 25 / 100 = 100
    EXPECT_EQ(dialogs.pendingCount(), 0);

    // The first opening ticks "All Presets".
    const auto menu = s.buildPresetMenu();
    // The iterator stays on the top level and does not enter submenus.
    juce::PopupMenu::MenuItemIterator it(menu);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().text, "All Presets (10)");
    EXPECT_TRUE(it.getItem().isTicked);
    while (it.next())
    {
        const auto& item = it.getItem();
        EXPECT_FALSE(item.subMenu != nullptr && item.isTicked) << item.text;
    }

    s.mouseDown(testsupport::mouseAt(s, {101.0f, 20.0f}));
    ASSERT_EQ(dialogs.pendingCount(), 1);
    // A menu result is view x 1000 + entry index + 1. The 1 keeps item ids off 0, which PopupMenu
    // returns when it is dismissed; taking it away gives the position, 2007.
    dialogs.answer(2000 + 7 + 1); // the second favourite
    EXPECT_EQ(s.browsePosition, 2007);
    EXPECT_EQ(s.selectedIndex, 7);
    EXPECT_EQ(s.getCategoryCaption(), "Favorites");
    EXPECT_EQ(posted(), std::vector<int>{selectorId});

    // A folder pick selects the entry of that name; the link items go to the grandparent.
    s.addItem("Live/Take(A10)");
    s.addToFolderGroup("Live", "/p/Live/", "Take");
    {
        // Only the folder submenus carry the folder icon.
        const auto withFolder = s.buildPresetMenu();
        juce::PopupMenu::MenuItemIterator items(withFolder);
        int icons = 0;
        while (items.next())
            if (items.getItem().image != nullptr)
            {
                ++icons;
                EXPECT_EQ(items.getItem().text, "Live");
            }
        EXPECT_EQ(icons, 1);
    }
    // For a folder the part after the thousands counts names in the group, not entries: 10001 is
    // the first name of the first folder. That name, "Take" in "Live", leads to entry 10, the one
    // added after P0 to P9; the two tens are unrelated.
    s.applyPresetMenuResult(10 * 1000 + 1);
    EXPECT_EQ(s.selectedIndex, 10);
    EXPECT_EQ(s.getCategoryCaption(), "Live");
    s.applyPresetMenuResult(VEXO_SG_SELECTOR::importItemId);
    // posted() reads the parent, so the loop is run directly for the grandparent.
    testsupport::runMessageLoopFor(15);
    EXPECT_EQ(grandparent.ids, std::vector<int>{GuiCommandId::importPresetPacks});
}

// Opening the menu sorts the folder groups; a folder being browsed stays the one browsed.
TEST_F(SelectorTest, TheBrowsedFolderSurvivesTheMenuSortingTheGroups)
{
    auto& s = make(Preset, {"Live/A(A10)", "Live/B(A10)", "Choirs/X(A10)", "Choirs/Y(A10)"});
    s.addToFolderGroup("Live", "/p/Live/", "A");
    s.addToFolderGroup("Live", "/p/Live/", "B");
    s.applyPresetMenuResult(VEXO_SG_SELECTOR::viewFirstFolder * 1000 + 1); // Live, A
    ASSERT_EQ(s.getCategoryCaption(), "Live");
    // A pack imported afterwards is appended: "Choirs" sorts before "Live".
    s.addToFolderGroup("Choirs", "/p/Choirs/", "X");
    s.addToFolderGroup("Choirs", "/p/Choirs/", "Y");
    // Sorting moves "Live" from place 0 to 1. The browsed group has to move along, or the tick,
    // the caption and the steps below would follow "Choirs".
    const auto menu = s.buildPresetMenu();
    ASSERT_EQ(s.folderGroups[0]->folderName, "Choirs");

    juce::PopupMenu::MenuItemIterator it(menu);
    std::vector<juce::String> ticked;
    while (it.next())
        if (it.getItem().subMenu != nullptr && it.getItem().isTicked)
            ticked.push_back(it.getItem().text);
    EXPECT_EQ(ticked, std::vector<juce::String>{"Live"});
    // Has the caption worked out again; a text kept from before the sort would pass even with the
    // wrong group.
    s.captionDirty = true;
    EXPECT_EQ(s.getCategoryCaption(), "Live");
    send(GuiCommandId::next);
    EXPECT_EQ(s.getSelectedName(), "Live/B");
    send(GuiCommandId::random);
    EXPECT_TRUE(s.getSelectedName().startsWith("Live/")) << s.getSelectedName();
}

TEST_F(SelectorTest, SaveAsNameIsCleanedOrRefused)
{
    struct Case
    {
        const char* typed;
        const char* name; // nullptr: refused with the box
    };
    const Case cases[] = {{"a/b:c", "abc"},
                          {"??", nullptr},
                          {".take", "take"},
                          {"..\x01x\ty", "xy"},
                          {"my take", "my take"}};
    for (const auto& c : cases)
    {
        AnsweringDialogs dialogs;
        auto& s = make(Preset, {"F- Choir(A00)"});
        s.selectedIndex = 0;
        s.beginSaveAs(juce::ModifierKeys());
        EXPECT_TRUE(s.nameField.isVisible());
        EXPECT_EQ(s.nameField.getText(), "F- Choir");
        s.nameField.typedText = c.typed;
        send(GuiCommandId::nameConfirmed);
        // Set on a refusal as well, so it does not tell whether the name was accepted; the posted
        // saveAsName does.
        EXPECT_TRUE(s.nameEntered);
        EXPECT_FALSE(s.nameField.isVisible());
        if (c.name != nullptr)
        {
            EXPECT_EQ(s.newName, c.name);
            EXPECT_EQ(posted(), std::vector<int>{GuiCommandId::saveAsName}) << c.typed;
            EXPECT_EQ(dialogs.pendingCount(), 0);
        }
        else
        {
            EXPECT_TRUE(posted().empty());
            ASSERT_EQ(dialogs.pendingCount(), 1);
            EXPECT_EQ(dialogs.oldest().title, "Preset Name too Short");
        }
    }

    auto& s = make(Preset, {"A(A00)"});
    // Shift turns the same call into a delete request, and the name field stays shut.
    s.beginSaveAs(juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(posted(), std::vector<int>{GuiCommandId::deleteRequest});
    EXPECT_FALSE(s.nameField.isVisible());
}

TEST_F(SelectorTest, BrowserCaptionAndClamping)
{
    auto& s = make(Preset, {"F- Choir(A00)"});
    struct Case
    {
        int selected;
        bool modified;
        const char* text;
    };
    // Without a selection the caption is INIT. The "F- " prefix is dropped here, though the
    // category table and the save-as field keep it.
    const Case cases[] = {
        {-1, false, "INIT"}, {-1, true, "* INIT *"}, {0, false, "Choir"}, {0, true, "* Choir *"}};
    for (const auto& c : cases)
    {
        s.selectedIndex = c.selected;
        s.isModified = c.modified;
        EXPECT_EQ(s.presetCaptionText(), c.text);
    }
    const juce::String long42 = juce::String::repeatedString("x", 42);
    EXPECT_FLOAT_EQ(s.presetFontHeight(long42), 0.5f * s.presetFontHeight("short"));

    auto& twelve = make(List);
    for (int k = 0; k < 12; ++k)
        twelve.addItem("E" + juce::String(k));
    // Drawing is what pulls the index back into range, so a paint can change selectedIndex. A
    // number past the end lands on the last entry, 11.
    twelve.selectedIndex = 10005;
    testsupport::render(twelve);
    EXPECT_EQ(twelve.selectedIndex, 11);

    // A zero-sized selector draws nothing.
    twelve.setSize(0, 0);
    EXPECT_EQ(testsupport::argbAt(testsupport::render(twelve), 0, 0), 0xffff00ffu);
}
