// The editor's menus, boxes and choosers as a user meets them: the built VST3, opened by the
// test host on a virtual display and driven with the real pointer and keys (xdotool), shows the
// preset menu with its "All Presets" sub-menu, the factory-reset question and the pack chooser,
// each seen in a screenshot of the whole screen. Every item row and every button carries drawn
// text: light ink on the dark ground, line by line, where JUCE draws nothing at all with a face
// that it cannot find.
// tools/scripts/with-xvfb.sh provides the display; ctest runs this binary under it (label gui).

#include "plugin/appdata/AppFolders.h"
#include "tests/e2e_gui/GuiHostReport.h"
#include "tools/hostkit/HostKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using guihost::xdo;

// Text ink: every channel at least this bright. A menu's ground (0x0c) and separators (0x4c)
// stay below the first, its texts (0xe7, a disabled one's half of it) reach it; a box's ground
// and its buttons' outlines (0x9b) stay below the second, its texts (0xff) reach it.
constexpr int menuInk = 0x60;
constexpr int boxInk = 0xc0;
// Columns of ink further apart than this belong to different words of a line (or columns of
// a menu).
constexpr int wordGap = 20;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int patience = 4; // the sanitizers slow the host down
#else
constexpr int patience = 1;
#endif

bool inked(const juce::Image& img, int x, int y, int level)
{
    const auto c = img.getPixelAt(x, y);
    return std::min({c.getRed(), c.getGreen(), c.getBlue()}) >= level;
}

// Runs of the rows (or columns) of the area that hold ink, the runs no more than `gap` apart
// joined.
std::vector<juce::Range<int>> inkRuns(const juce::Image& img, juce::Rectangle<int> area, int level,
                                      bool rows, int gap)
{
    const juce::Range<int> along = rows ? area.getVerticalRange() : area.getHorizontalRange();
    const juce::Range<int> across = rows ? area.getHorizontalRange() : area.getVerticalRange();
    std::vector<juce::Range<int>> runs;
    for (int i = along.getStart(); i < along.getEnd(); ++i)
    {
        bool any = false;
        for (int j = across.getStart(); j < across.getEnd() && !any; ++j)
            any = rows ? inked(img, j, i, level) : inked(img, i, j, level);
        if (!any)
            continue;
        if (!runs.empty() && i - runs.back().getEnd() <= gap)
            runs.back().setEnd(i + 1);
        else
            runs.push_back({i, i + 1});
    }
    return runs;
}

// The lines of text in the area: runs of rows that hold ink.
std::vector<juce::Range<int>> textLines(const juce::Image& img, juce::Rectangle<int> area,
                                        int level)
{
    return inkRuns(img, area, level, true, 0);
}

// The words (or a menu's columns) across the area: runs of columns that hold ink.
std::vector<juce::Range<int>> inkColumns(const juce::Image& img, juce::Rectangle<int> area,
                                         int level)
{
    return inkRuns(img, area, level, false, wordGap);
}

// The visible top-level windows of that title, on the screen.
std::vector<juce::Rectangle<int>> windowsNamed(const juce::String& title)
{
    std::vector<juce::Rectangle<int>> found;
    juce::String pattern; // xdotool takes a regular expression
    for (auto c : title)
        pattern << (juce::String(".?*+()[]{}|^$\\").containsChar(c) ? "\\" : "")
                << juce::String::charToString(c);
    juce::String ids;
    if (!xdo({"search", "--onlyvisible", "--name", "^" + pattern + "$"}, &ids))
        return found;
    juce::StringArray lines;
    lines.addLines(ids.trim());
    for (const auto& id : lines)
    {
        juce::String shell;
        if (!xdo({"getwindowgeometry", "--shell", id.trim()}, &shell))
            continue;
        juce::StringPairArray v;
        juce::StringArray pairs;
        pairs.addLines(shell);
        for (const auto& p : pairs)
            v.set(p.upToFirstOccurrenceOf("=", false, false),
                  p.fromFirstOccurrenceOf("=", false, false));
        found.push_back(juce::Rectangle<int>(v["X"].getIntValue(), v["Y"].getIntValue(),
                                             v["WIDTH"].getIntValue(), v["HEIGHT"].getIntValue()));
    }
    return found;
}

// Waits (bounded) until `count` windows of that title show; false when they do not.
bool awaitWindows(const juce::String& title, size_t count,
                  std::vector<juce::Rectangle<int>>* found = nullptr)
{
    const auto until = juce::Time::getMillisecondCounter() + juce::uint32(20000 * patience);
    while (juce::Time::getMillisecondCounter() < until)
    {
        const auto shown = windowsNamed(title);
        if (shown.size() == count)
        {
            juce::Thread::sleep(400 * patience); // drawn whole
            if (found != nullptr)
                *found = shown;
            return true;
        }
        juce::Thread::sleep(100);
    }
    return false;
}

bool clickAt(juce::Point<int> p, const juce::StringArray& keys = {})
{
    if (!xdo({"mousemove", juce::String(p.x), juce::String(p.y)}))
        return false;
    juce::Thread::sleep(150);
    for (const auto& k : keys)
        if (!xdo({"keydown", k}))
            return false;
    const bool clicked = xdo({"click", "1"});
    for (const auto& k : keys)
        xdo({"keyup", k});
    return clicked;
}

juce::Image screenshot(const juce::File& file)
{
    if (!guihost::run({"import", "-window", "root", file.getFullPathName()}))
        return {};
    return juce::ImageFileFormat::loadFrom(file);
}

class DialogText : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    hostkit::AppDataRoot appdata{juce::File(), true};
    juce::File out = juce::File::createTempFile("corvane-dialog-text");
    juce::ChildProcess host;
    int w = 0, h = 0;

    ~DialogText() override
    {
        out.getChildFile("done").create(); // the host's script ends
        host.waitForProcessToFinish(30000);
        out.deleteRecursively();
    }
    AppFolders folders() const { return AppFolders(AppDataLocations::underRoot(appdata.folder())); }
    // The preset bar's height and its selector's middle, right of the dice and arrows.
    int barHeight() const
    {
        const int viewH = int(float(w) / 6.5f);
        const int barH = h - viewH;
        return float(w) / float(barH) < 8.0f ? int(float(w) * 0.125f) : barH;
    }
    juce::Point<int> selectorMiddle() const
    {
        return {juce::roundToInt(0.196f * float(w) + 0.6f * 0.2f * float(w)), barHeight() / 2};
    }
};
} // namespace

TEST_F(DialogText, MenusBoxesAndChoosersDrawTheirTexts)
{
    // The chooser opens on the desktop: two packs and a file of another kind.
    const juce::File desktop = folders().desktopFolder();
    ASSERT_TRUE(desktop.createDirectory());
    for (auto* name : {"QELM Corvane_PACK_Dark Choirs.zip", "QELM Corvane_PACK_Live Sets.zip",
                       "Holiday photos.zip"})
        ASSERT_TRUE(desktop.getChildFile(name).replaceWithText("x"));

    ASSERT_TRUE(host.start(juce::StringArray{CORVANE_GUIHOST_PATH, "--out", out.getFullPathName(),
                                             "--appdata", appdata.folder().getFullPathName(),
                                             "--audio", "report", "until:done"}));
    ASSERT_TRUE(guihost::editorSize(out, w, h)) << host.readAllProcessOutput();
    juce::Thread::sleep(2000 * patience); // the window's fade-in
    const int presets =
        folders().presetsFolder().findChildFiles(juce::File::findFiles, true, "*.txt").size();
    ASSERT_GT(presets, 100) << "the factory presets";

    // The preset menu, and its "All Presets" sub-menu opened from the keyboard: five item rows
    // in the menu (the three views' rows, the link and the import), one per preset in the
    // sub-menu's columns. The tick and the sub-menu arrows, drawn without a face, are left out.
    // The checks go on after a failed one: the keys find their way without the texts.
    ASSERT_TRUE(clickAt(selectorMiddle())) << "xdotool (installed by the test command) failed";
    std::vector<juce::Rectangle<int>> menus;
    ASSERT_TRUE(awaitWindows("menu", 1, &menus)) << "the preset menu";
    const juce::Rectangle<int> menu = menus[0];
    const auto textColumn = [&](juce::Rectangle<int> m)
    {
        return m.reduced(2)
            .withTrimmedLeft(int(0.08f * float(m.getWidth())))
            .withTrimmedRight(int(0.15f * float(m.getWidth())));
    };
    const juce::Image alone = screenshot(out.getChildFile("menu-alone.png"));
    const auto rows = textLines(alone, textColumn(menu), menuInk);
    EXPECT_EQ(rows.size(), 5u) << "item rows with text in the preset menu";

    ASSERT_TRUE(xdo({"key", "Down"})); // "All Presets"
    ASSERT_TRUE(xdo({"key", "Right"}));
    ASSERT_TRUE(awaitWindows("menu", 2, &menus)) << "the sub-menu";
    const juce::Rectangle<int> sub = menus[0] == menu ? menus[1] : menus[0];
    const juce::Image both = screenshot(out.getChildFile("menu.png"));
    EXPECT_EQ(textLines(both, textColumn(menu), menuInk).size(), 5u);
    int subRows = 0;
    const auto columns = inkColumns(both, sub.reduced(2), menuInk);
    for (const auto& c : columns)
        subRows +=
            int(textLines(both, {c.getStart(), sub.getY() + 2, c.getLength(), sub.getHeight() - 4},
                          menuInk)
                    .size());
    EXPECT_EQ(subRows, presets) << "rows with text in the sub-menu's " << columns.size()
                                << " columns";
    ASSERT_TRUE(xdo({"key", "Escape"}));
    ASSERT_TRUE(xdo({"key", "Escape"}));
    ASSERT_TRUE(awaitWindows("menu", 0));

    // The factory-reset question (Shift and a click on the logo): its title, its text and the
    // two buttons' labels, one in each button's half of the box; "Cancel", on the right,
    // answers it (Escape, when no label shows).
    ASSERT_TRUE(clickAt({barHeight() / 2, barHeight() / 3}, {"shift"}));
    std::vector<juce::Rectangle<int>> boxes;
    ASSERT_TRUE(awaitWindows("Reset presets ?", 1, &boxes)) << "the question";
    const juce::Rectangle<int> box = boxes[0];
    ASSERT_GE(box.getY(), 0) << "the whole box on the screen";
    const juce::Image question = screenshot(out.getChildFile("question.png"));
    const auto lines = textLines(question, box.reduced(6), boxInk);
    EXPECT_GE(lines.size(), 3u) << "title, text and buttons";
    std::vector<juce::Range<int>> labels;
    if (!lines.empty())
        labels = inkColumns(question,
                            {box.getX() + 6, lines.back().getStart(), box.getWidth() - 12,
                             lines.back().getLength()},
                            boxInk);
    EXPECT_EQ(labels.size(), 2u) << "the two buttons' labels";
    if (labels.size() == 2)
    {
        EXPECT_LT(labels[0].getEnd(), box.getCentreX());
        EXPECT_GT(labels[1].getStart(), box.getCentreX());
        ASSERT_TRUE(clickAt({(labels[1].getStart() + labels[1].getEnd()) / 2,
                             lines.back().getStart() + lines.back().getLength() / 2}));
    }
    else
        ASSERT_TRUE(xdo({"key", "Escape"}));
    ASSERT_TRUE(awaitWindows("Reset presets ?", 0));
    EXPECT_TRUE(folders().presetsFolder().getChildFile("INIT.txt").existsAsFile())
        << "Cancel keeps the presets";

    // The pack chooser from the menu's last row (Up from none is the last): the three files of
    // the desktop, each on its row with its name. Where the system offers its own chooser, JUCE
    // shows that one instead.
    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        GTEST_SKIP() << "the system's own file chooser";
    }
    ASSERT_TRUE(clickAt(selectorMiddle()));
    ASSERT_TRUE(awaitWindows("menu", 1));
    ASSERT_TRUE(xdo({"key", "Up"}));
    ASSERT_TRUE(xdo({"key", "Return"}));
    std::vector<juce::Rectangle<int>> choosers;
    ASSERT_TRUE(awaitWindows("Load Packs", 1, &choosers)) << "the pack chooser";
    const juce::Rectangle<int> chooser = choosers[0];
    const juce::Image chosen = screenshot(out.getChildFile("chooser.png"));
    // The list, clear of the file icons, the sizes and dates, the path box and the name field.
    const juce::Rectangle<int> list(chooser.getX() + int(0.085f * float(chooser.getWidth())),
                                    chooser.getY() + int(0.15f * float(chooser.getHeight())),
                                    int(0.5f * float(chooser.getWidth())),
                                    int(0.65f * float(chooser.getHeight())));
    EXPECT_EQ(textLines(chosen, list, boxInk).size(), 3u) << "file rows with their names";
    ASSERT_TRUE(xdo({"key", "Escape"}));
    EXPECT_TRUE(awaitWindows("Load Packs", 0));
}
