/*
 * Runs the bar at the top of the window: preset selector, favourite star, padlock, meters, help
 * line and settings page. Clicks and the children's command messages arrive here and become either
 * messages posted to the parent or records queued for the processor, which wait until
 * collectCommands() moves them out. The timer's step() advances the fades and lays the bar out
 * again while one is moving, because the layout is computed from the fade values. The preset list
 * is always rebuilt from the files on disk, after a deletion or a pack import as well as on
 * request, and the star is then set from the entry that ends up selected. The selector's entries
 * carry folder, name and tag in one text, and loading, deleting and marking all derive their file
 * from it.
 */
#include "gui/shell/VEXO_GUI_PRESET.h"

#include "engine/io/BoundedReader.h"
#include "engine/io/FileReplace.h"
#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/EmbeddedImages.h"
#include "gui/shell/FontTable.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"
#include "gui/shell/PresetPackName.h"
#include "gui/shell/Utf8Cut.h"
#include "plugin/appdata/AppFolders.h"
#include "plugin/appdata/RecycleBin.h"
#include "plugin/presets/ArchiveInstall.h"
#include "plugin/presets/PresetFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace
{
int R(float x)
{
    return juce::roundToInt(x);
}

// Moves `v` towards `target` at `rate` per second; true when it moved.
bool fadeTowards(float& v, bool up, float rate, float dt)
{
    const float target = up ? 1.0f : 0.0f;
    // The exact comparison works because jlimit ends on exactly 0 or 1. At rate 2 and dt 0.1, 0.9
    // would become 1.1 and is cut to 1.0; the next call returns false, and the caller stops laying
    // out.
    if (v == target)
        return false;
    v = juce::jlimit(0.0f, 1.0f, up ? v + rate * dt : v - rate * dt);
    return true;
}

juce::Font arial(float height)
{
    return FontTable::font("Arial", height);
}

// The folder's own path with every link resolved, empty when it cannot be resolved.
std::filesystem::path realPathOf(const juce::File& folder)
{
    // With an error_code, canonical() reports a broken or circular link through it and does not
    // throw; the caller then skips the folder.
    std::error_code error;
    auto real = std::filesystem::canonical(
        std::filesystem::u8path(folder.getFullPathName().toRawUTF8()), error);
    return error ? std::filesystem::path() : real;
}

// A "*.txt" file below the preset folder and the folders it lies in ("Live", "Pack/Sub"; empty
// for the preset folder's own).
struct FoundPreset
{
    juce::File file;
    juce::String folder;
};

// The "*.txt" files below the folder that are not hidden, in no particular order. Links to
// folders are followed, but every real folder is walked once: a link back up the tree, or a
// second link to a folder already walked, adds nothing. Real folders go before links, so that a
// folder that a link also reaches is listed under its own path; names go in order, so that the
// result does not depend on the order in which the system lists a folder.
std::vector<FoundPreset> presetFilesBelow(const juce::File& top)
{
    std::vector<FoundPreset> found;
    std::set<std::filesystem::path> walked;
    std::vector<FoundPreset> realFolders{{top, {}}}, linkedFolders;
    // The ending is matched as the platform compares file names: where case does not count,
    // "Take.TXT" is found too.
    const bool ignoreCase = !juce::File::areFileNamesCaseSensitive();
    // Two stacks hold the folders still to walk, and a linked one is taken only when no real one
    // is waiting. If "B" is real and "A" is a link to it, "B" is walked first, and "A" then
    // resolves to a path already walked and is dropped.
    while (!realFolders.empty() || !linkedFolders.empty())
    {
        auto& from = realFolders.empty() ? linkedFolders : realFolders;
        // A copy, since pop_back() destroys the element that a reference would name.
        const FoundPreset folder = from.back();
        from.pop_back();
        const auto real = realPathOf(folder.file);
        // insert() reports false for a path already in the set. This is what ends the walk when a
        // link leads back up the tree.
        if (real.empty() || !walked.insert(real).second)
            continue;
        struct Child
        {
            juce::String name;
            bool link;
        };
        std::vector<Child> folders;
        std::error_code error;
        // The listing runs over the resolved path, but the names below are joined to the folder's
        // own path, so a preset reached through a link keeps the path the user sees. An error ends
        // this folder's listing; what was found before it stays.
        for (std::filesystem::directory_iterator it(real, error), end; !error && it != end;
             it.increment(error))
        {
            // The entry's type comes with the listing; only links cost a look at their target.
            const juce::String name =
                juce::String::fromUTF8(it->path().filename().u8string().c_str());
            const juce::File f = folder.file.getChildFile(name);
            // A hidden folder is skipped together with everything below it.
            if (f.isHidden())
                continue;
            // Kept apart from the loop's own error, so that one entry whose type cannot be read
            // does not end the listing of the folder.
            std::error_code typeError;
            // is_directory() follows links, so a link to a folder counts as a folder here, and
            // is_symlink() then decides which stack it goes to.
            if (it->is_directory(typeError))
                folders.push_back({name, it->is_symlink(typeError)});
            else if (it->is_regular_file(typeError) && name.matchesWildcard("*.txt", ignoreCase))
                found.push_back({f, folder.folder});
        }
        // Last pushed, first walked.
        std::sort(folders.begin(), folders.end(),
                  [](const Child& a, const Child& b) { return a.name > b.name; });
        // The relative path grows with the depth: "Pack" found in the preset folder stays "Pack",
        // and "Sub" found in it becomes "Pack/Sub".
        for (const auto& c : folders)
            (c.link ? linkedFolders : realFolders)
                .push_back({folder.file.getChildFile(c.name),
                            folder.folder.isEmpty() ? c.name : folder.folder + "/" + c.name});
    }
    return found;
}
} // namespace

VEXO_GUI_PRESET::VEXO_GUI_PRESET() : lastTickMs(0)
{
    presetSelector = std::make_unique<VEXO_SG_SELECTOR>(GuiCommandId::presetSelector, Preset);
    addAndMakeVisible(*presetSelector);
    addAndMakeVisible(inputMeter);
    inputMeter.setBounds(312, 0, 111, 17);
    addAndMakeVisible(outputMeter);
    outputMeter.setBounds(328, 24, 111, 17);
    addAndMakeVisible(settingsToggle);
    settingsToggle.setBounds(752, 0, 38, 41);
    addAndMakeVisible(settingsPage);
    settingsPage.setBounds(584, 0, 112, 40);
    addAndMakeVisible(helpToggle);
    helpToggle.setBounds(704, 0, 40, 48);
    addAndMakeVisible(helpLine);
    helpLine.setBounds(448, 0, 121, 40);
    saveButton = std::make_unique<VEXO_FX_LOAD>();
    saveButton->barStyle = true;
    addAndMakeVisible(*saveButton);

    std::memset(presetHeaderName, 0, sizeof(presetHeaderName));
    audioRunning = true;
    overlayAlpha = 1.0f;
    // A five-pointed star of outer radius 10, one point straight up.
    for (int i = 0; i <= 10; ++i)
    {
        // The step is a tenth of a turn, with odd steps on the outer radius. At i = 5 the angle is
        // half a turn, which gives (0, -10), the point straight up, as y grows downwards on the
        // screen.
        const float a = float(i) * 0.62831855f;
        const float r = (i % 2 == 1) ? 10.0f : 4.23f;
        const juce::Point<float> p(std::sin(a) * r, std::cos(a) * r);
        if (i == 0)
            starPath.startNewSubPath(p);
        else if (i < 10)
            starPath.lineTo(p);
        else
            starPath.closeSubPath();
    }
    // About one opening in seven blinks the logo.
    logoBlinkCountdown = blinksAt(juce::Time::getCurrentTime()) ? 1.0f : 0.0f;
    // Set just before the timer starts, so that the first step measures a few milliseconds and not
    // the whole time since the clock's zero.
    lastTickMs = GuiClock::now();
    setOpaque(true);
    startTimer(tickMs);
    // The size is set last because it triggers resized(), which uses the selector and the save
    // button without a test. That call also replaces the bounds given to the children above.
    setSize(800, 50);
}

VEXO_GUI_PRESET::~VEXO_GUI_PRESET()
{
    stopTimer();
}

bool VEXO_GUI_PRESET::blinksAt(const juce::Time& t)
{
    // At 3 minutes and 5 seconds past the hour the sum is 8, which leaves 1 and blinks; a second
    // later it leaves 2 and does not.
    return (t.getSeconds() + t.getMinutes()) % 7 == 1;
}

// ---- setters

void VEXO_GUI_PRESET::setAudioRunning(bool running)
{
    // The selector and its arrows get the flag on each call, even an unchanged one; only the
    // repaint depends on a change.
    presetSelector->audioRunning = running;
    presetSelector->previousArrow.audioRunning = running;
    presetSelector->nextArrow.audioRunning = running;
    if (audioRunning == running)
        return;
    audioRunning = running;
    repaint();
}

void VEXO_GUI_PRESET::setFade(float f)
{
    // Values above 1 are accepted: paintOverChildren() draws them as full black.
    overlayAlpha = f;
    repaint();
}

void VEXO_GUI_PRESET::setPresetNameBuffers(const char* name)
{
    // Neither list nor drawing changes here. The name takes effect at the next reloadPresetList(),
    // which builds from it the header that a preset file has to start with.
    copyWholeCharacters(presetHeaderName, sizeof(presetHeaderName), name);
}

void VEXO_GUI_PRESET::setViewMode(int mode)
{
    // Modes of 5 and above become the user lock, the last state of the padlock.
    viewMode = mode < 5 ? mode : userLock;
    repaint();
}

void VEXO_GUI_PRESET::setViewModeAndReloadList(const juce::String& name, bool modified, bool help,
                                               bool settings, int meter, int mode)
{
    viewMode = mode < 5 ? mode : userLock;
    repaint();
    reloadPresetList(name);
    presetSelector->setModified(modified);
    helpShown = help;
    // Both fades are put straight at their ends, so a restored state appears at once: step() finds
    // nothing left to move. resized() has to follow, as the widths of the help line and the
    // settings page come from these values.
    helpFade = help ? 1.0f : 0.0f;
    helpToggle.isOn = help;
    helpToggle.isHovered = false;
    helpToggle.repaint();
    settingsShown = settings;
    settingsFade = settings ? 1.0f : 0.0f;
    meterMode = meter;
    inputMeter.isSelected = meter == 1;
    outputMeter.isSelected = meter == 2;
    resized();
    repaint();
}

void VEXO_GUI_PRESET::setPresetModified(bool modified)
{
    presetSelector->setModified(modified);
}

// True only for the call that changes the state, so that a caller can react to the first edit and
// ignore the ones after it.
bool VEXO_GUI_PRESET::markModified()
{
    if (presetSelector->isModified)
        return false;
    presetSelector->setModified(true);
    return true;
}

void VEXO_GUI_PRESET::setHelpText(const juce::String& text, int id)
{
    helpLine.setText(text, id);
}

// The settings page has a queue of its own, and its records are added after the bar's.
void VEXO_GUI_PRESET::collectCommands(CommandBatch& batch)
{
    moveCommandsTo(batch);
    settingsPage.moveCommandsTo(batch);
}

// ---- commands from the children

void VEXO_GUI_PRESET::passOn(int id)
{
    // Posted and not called: the parent handles the message later from the message loop, when the
    // method running here has finished its changes. Without a parent the message is dropped.
    if (auto* p = getParentComponent())
        p->postCommandMessage(id);
}

void VEXO_GUI_PRESET::queue(int32_t id, int32_t value)
{
    postInt(1, id, GeneratorAddress::zero(), value);
}

void VEXO_GUI_PRESET::queueText(int32_t id, const juce::String& text, int32_t value)
{
    // The name block: whole characters only, at most 511 bytes and the terminator.
    char* block = makeTextBlock(nullptr, nameBlockBytes);
    copyWholeCharacters(block, nameBlockBytes, text.toRawUTF8());
    // The block travels with the record and is not freed here.
    postTwoIntsBlock(1, id, GeneratorAddress::zero(), value, 0, block);
}

juce::File VEXO_GUI_PRESET::presetFile(const juce::String& name) const
{
    // The name may carry its folder ("Live/My Take"); "/" is a separator on every platform.
    return juce::File(AppFolders::withSeparator(presetsFolder) + name + preset_files::extension);
}

// Sorts the messages in order: first those that need running audio, then the help and settings
// toggles, then those merely handed on to the parent, and last the bar's own actions. An id that
// fits none of these does nothing.
void VEXO_GUI_PRESET::handleCommandMessage(int id)
{
    using namespace GuiCommandId;
    const bool needsAudio = id == pageSpare || id == selectorSpare ||
                            id == GuiCommandId::presetSelector || id == randomiseRequest ||
                            id == pressedWhileIdle || id == addButtonClick;
    // Without audio the request is not carried out; the parent is told of the press instead.
    if (needsAudio && !audioRunning)
    {
        passOn(pressedWhileIdle);
        return;
    }
    // The range test relies on the four toggle ids lying together from helpOff to settingsOn.
    if (id >= helpOff && id <= settingsOn)
    {
        helpAndSettings(id);
        return;
    }
    if (id == themeChanged || (id >= pageNone && id <= pagePassedLast) ||
        (id >= optionLeft && id <= optionEnteredLast) || id == repaintView)
    {
        passOn(id);
        return;
    }
    switch (id)
    {
    case addButtonClick:
        presetSelector->beginSaveAs();
        break;
    case GuiCommandId::presetSelector:
        loadChosenPreset();
        break;
    case randomiseRequest:
        postInt(1, CommandId::announceHostValues, GeneratorAddress::none(), 0);
        break;
    case saveAsName:
        saveUnderNewName();
        break;
    case deleteRequest:
        deleteChosenPreset();
        break;
    case inputMeterClicked:
    case outputMeterClicked:
        meterClicked(id);
        break;
    default:
        break;
    }
}

// Shows at most one of help and settings, while the toggles remember what was switched on. If
// settings is on and help is then opened, settings is hidden but its toggle may stay on; closing
// help looks at that toggle and brings settings back. The two queued flags keep the processor in
// step with what is shown.
void VEXO_GUI_PRESET::helpAndSettings(int id)
{
    using namespace GuiCommandId;
    switch (id)
    {
    case helpOff:
        helpShown = false;
        settingsShown = settingsToggle.isOn;
        if (settingsShown)
        {
            settingsPage.startFade();
            queue(CommandId::setSecondPresetBarFlag, 1);
        }
        helpLine.setActive(false);
        queue(CommandId::setFirstPresetBarFlag, 0);
        if (appFolders)
            appFolders->deleteHelpActiveFile();
        break;
    case helpOn:
        helpShown = true;
        settingsShown = false;
        helpLine.setActive(true);
        queue(CommandId::setFirstPresetBarFlag, 1);
        queue(CommandId::setSecondPresetBarFlag, 0);
        break;
    case settingsOff:
        helpShown = helpToggle.isOn;
        if (helpShown)
        {
            helpLine.setActive(true);
            queue(CommandId::setFirstPresetBarFlag, 1);
        }
        settingsShown = false;
        settingsPage.startFade();
        queue(CommandId::setSecondPresetBarFlag, 0);
        break;
    case settingsOn:
        helpShown = false;
        settingsShown = true;
        settingsPage.startFade();
        queue(CommandId::setFirstPresetBarFlag, 0);
        queue(CommandId::setSecondPresetBarFlag, 1);
        break;
    default:
        break;
    }
}

// meterMode 0 shows both meters, 1 the input alone and 2 the output alone. From 0 a click enlarges
// the meter clicked; from 1 or 2 either click returns to both. With another value nothing changes.
void VEXO_GUI_PRESET::meterClicked(int id)
{
    if (meterMode == 0)
    {
        meterMode = id == GuiCommandId::inputMeterClicked ? 1 : 2;
        queue(CommandId::setPresetBarChoice, meterMode);
    }
    else if (meterMode == 1 || meterMode == 2)
    {
        meterMode = 0;
        queue(CommandId::setPresetBarChoice, 0);
    }
    else
        return;
    inputMeter.isSelected = meterMode == 1;
    outputMeter.isSelected = meterMode == 2;
    resized();
    repaint();
}

// ---- preset files

void VEXO_GUI_PRESET::loadChosenPreset()
{
    const juce::String name = presetSelector->getSelectedName();
    if (name.isEmpty())
        return;
    // With the padlock on 1 or 2, the next left click now opens it instead of stepping it further;
    // lockClicked() clears the flag when it does so. An open padlock clears it here too.
    unlockOnNextClick = viewMode > 0;
    queueText(CommandId::loadPreset, presetFile(name).getFullPathName());
    queueText(CommandId::setPresetName, name);
    showFavouriteOfSelection();
    presetSelector->setModified(false);
    queue(CommandId::setPresetModified, 0);
}

void VEXO_GUI_PRESET::saveUnderNewName()
{
    // A new preset always goes straight into the preset folder.
    const juce::String name = presetSelector->newName.fromLastOccurrenceOf("/", false, false);
    const juce::File target = presetFile(name);
    // The name and the target are captured by value because, behind the question below, this runs
    // only after the function has returned.
    const auto save = [this, name, target]
    {
        queueText(CommandId::savePreset, target.getFullPathName(), 1);
        queueText(CommandId::setPresetName, name);
        presetSelector->setModified(false);
        queue(CommandId::setPresetModified, 0);
        isFavourite = false;
        repaint();
    };
    // A free name is saved at once; only an existing file leads to the question.
    if (!target.existsAsFile())
    {
        save();
        return;
    }
    AsyncDialogs::askOkCancel(this, "Replace Preset ?",
                              target.getFileNameWithoutExtension() +
                                  " already exists.\n\nDo you want to overwrite this preset ?",
                              [save](bool ok)
                              {
                                  if (ok)
                                      save();
                              });
}

void VEXO_GUI_PRESET::deleteChosenPreset()
{
    // The file the entry names, its folder included, as a load would open it.
    const juce::String name = presetSelector->getSelectedName();
    // The initial preset cannot be deleted, whatever folder it lies in and however its name is
    // capitalised.
    if (name.isEmpty() ||
        name.fromLastOccurrenceOf("/", false, false).equalsIgnoreCase(initialPresetName))
        return;
    const juce::File target = presetFile(name);
    AsyncDialogs::askOkCancel(this, "Delete Preset ?",
                              "Delete preset called " + name +
                                  " ?\n\nClick OK to move file to trash.",
                              [this, target](bool ok)
                              {
                                  if (!ok)
                                      return;
                                  moveToRecycleBin(target);
                                  // The list is read from disk again and not edited, so an entry
                                  // whose file could not be moved stays in it. The empty name asks
                                  // for no particular entry.
                                  reloadPresetList({});
                              });
}

void VEXO_GUI_PRESET::resetToFactoryPresets()
{
    const juce::String product = AppFolders::productName;
    AsyncDialogs::askOkCancel(
        this, "Reset presets ?",
        "This will reset all presets to factory preset, and will erase all the other.\n\nYou "
        "need also to restart the plugin so change take effect, proceed ?",
        [this, product](bool ok)
        {
            if (!ok)
                return;
            // The processor installs the factory set again when it finds no preset folder.
            if (presetsFolder != juce::File() && presetsFolder.isDirectory())
                presetsFolder.deleteRecursively();
            AsyncDialogs::showMessage(this, product + " need restart.",
                                      "All " + product + " preset will be reset after restart.");
        });
}

// Replaces the preset's old entry text by the new one inside its file. Returns false, with the
// file unchanged, when it is read-only, refused by the bounded reader or not replaced.
bool VEXO_GUI_PRESET::rewriteFavouriteMark(const juce::File& file, const juce::String& oldEntry,
                                           const juce::String& newEntry)
{
    // A preset the user made read-only keeps its text: the move over it would not ask.
    std::error_code error;
    const auto perms =
        std::filesystem::status(file.getFullPathName().toStdString(), error).permissions();
    if (error || (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
        return false;
    juce::MemoryBlock data;
    if (BoundedReader::readFile(file, preset_files::maxPresetFileBytes(), data) !=
        BoundedReader::Refusal::none)
        return false;
    juce::String content =
        juce::String::fromUTF8(static_cast<const char*>(data.getData()), int(data.getSize()));
    // reloadPresetList() puts the folder in front of an entry and the file's text does not contain
    // it, so it is cut from both: "Live/Warm(Pad)" is searched as "Warm(Pad)". The last argument
    // makes the search ignore case.
    content = content.replace(oldEntry.fromLastOccurrenceOf("/", false, false),
                              newEntry.fromLastOccurrenceOf("/", false, false), true);
    juce::MemoryOutputStream text;
    // Written as UTF-8 without a byte order mark. A mark would shift the text, and
    // reloadPresetList(), which compares the header from the first byte, would then leave the
    // preset out.
    text.writeText(content, false, false, "\r\n");
    // Written beside the file and moved over it: a failed write keeps the old preset.
    return replaceFileContents(file, text.getData(), text.getDataSize());
}

void VEXO_GUI_PRESET::toggleFavourite()
{
    isFavourite = !isFavourite;
    juce::String oldEntry, newEntry, name;
    // The flag is flipped first because the selector builds the new entry from the state wanted.
    // It returns the old and new entry texts and the name that leads to the file.
    presetSelector->buildFavouriteName(isFavourite, oldEntry, newEntry, name);
    // With a shorter entry there is no preset to mark, and no file is touched.
    if (newEntry.length() >= 2)
        rewriteFavouriteMark(presetFile(name), oldEntry, newEntry);
    repaint();
}

// ---- mouse

void VEXO_GUI_PRESET::mouseMove(const juce::MouseEvent& e)
{
    const int W = getWidth();
    const int H = getHeight();
    const bool logo = juce::Rectangle<int>(0, 0, R(0.1f * W), R(0.8f * H)).contains(e.x, e.y);
    if (logo != logoHovered)
    {
        logoHovered = logo;
        repaint();
    }
    // No repaint here, unlike the other two areas: step() sees the flag, fades the padlock's
    // brightness and repaints while it moves.
    lockButtonHovered = lockButtonBounds.contains(float(e.x), float(e.y));
    // In a bar 800 wide the area runs from x 141 to 157, around the star that paint() centres at
    // about 149.
    const bool star =
        juce::Rectangle<int>(R(0.176f * W), 0, R(0.02f * W), R(float(H))).contains(e.x, e.y);
    if (star != favouriteHovered)
    {
        favouriteHovered = star;
        repaint();
    }
}

void VEXO_GUI_PRESET::mouseExit(const juce::MouseEvent&)
{
    if (favouriteHovered)
    {
        favouriteHovered = false;
        repaint();
    }
    lockButtonHovered = false;
    if (logoHovered)
    {
        logoHovered = false;
        setMouseCursor(juce::MouseCursor::NormalCursor);
        repaint();
    }
}

// The areas are tried in turn, padlock, logo, star, and the first that matches takes the click.
void VEXO_GUI_PRESET::mouseDown(const juce::MouseEvent& e)
{
    if (lockButtonBounds.contains(float(e.x), float(e.y)))
    {
        lockClicked(e);
        return;
    }
    const int W = getWidth();
    const int H = getHeight();
    if (juce::Rectangle<int>(0, 0, R(0.1f * W), R(0.8f * H)).contains(e.x, e.y))
    {
        // The same area has two uses: a plain click asks the parent to scan for updates, while
        // with Shift held it offers the reset of all presets.
        if (e.mods.isShiftDown())
            resetToFactoryPresets();
        else
            passOn(GuiCommandId::scanUpdates);
        return;
    }
    // The star has no hit test of its own here; it relies on the flag that mouseMove() keeps.
    if (audioRunning && favouriteHovered)
        toggleFavourite();
}

void VEXO_GUI_PRESET::lockClicked(const juce::MouseEvent& e)
{
    // The padlock steps 0 -> 1 -> 2 -> 3 -> 4 -> 0; a right click jumps to the user lock and back.
    int id;
    // The order of the tests matters. A right click on the user lock misses this one and falls to
    // the third, which opens the padlock. State 3 is tested before unlockOnNextClick, so from
    // there a click still goes to the user lock first.
    if (e.mods.isRightButtonDown() && viewMode != userLock)
    {
        viewMode = userLock;
        id = GuiCommandId::pageLast;
    }
    else if (viewMode == 3)
    {
        viewMode = userLock;
        id = GuiCommandId::pageLast;
    }
    else if (viewMode == userLock || unlockOnNextClick)
    {
        viewMode = 0;
        unlockOnNextClick = false;
        id = GuiCommandId::pageNone;
    }
    else
    {
        ++viewMode;
        // The page ids have to follow pageNone without a gap: a step from 1 to 2 posts pageNone +
        // 2.
        id = GuiCommandId::pageNone + viewMode;
    }
    repaint();
    passOn(id);
    resized();
}

// ---- layout, animation, drawing

void VEXO_GUI_PRESET::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    if (W < 1 || H < 1)
        return;
    const float w = float(W);
    const float h = float(H);
    const int rh = R(h);
    // In a bar of 800 x 50 the selector lies at (157, 9) and measures 160 x 32. The settings
    // toggle, the help toggle and the padlock are squares as high as the bar, at x 750, 700 and
    // 650.
    presetSelector->setBounds(R(0.196f * w), R(0.18f * h), R(0.2f * w), R(0.64f * h));
    saveButton->setBounds(R(0.373f * w), 0, R(0.05f * w), rh);
    settingsToggle.setBounds(R(w) - rh, 0, rh, rh);
    helpToggle.setBounds(R(w) - 2 * rh, 0, rh, rh);
    lockButtonBounds = juce::Rectangle<float>(float(R(w) - 3 * rh), 0.0f, float(rh), float(rh));

    // The meters disappear only once one of the two lines is fully open. While a line is still
    // sliding they stay visible behind it.
    const bool show = settingsFade != 1.0f && helpFade != 1.0f;
    // At 800 x 50 the meters start at 350 and are 300 wide, so they end at 650, where the padlock
    // begins.
    const int x0 = R(0.5f * w) - rh;
    const int mw = R(0.5f * w) - 2 * rh;
    const int half = R(0.5f * h);
    const auto place = [show](VEXO_VUMETER& m, juce::Rectangle<int> b, bool shown)
    {
        m.setBounds(b);
        m.setVisible(shown && show);
        m.setEnabled(shown && show);
    };
    if (meterMode == 1)
    {
        place(inputMeter, {x0, 0, mw, rh}, true);
        place(outputMeter, {x0, 0, mw, rh}, false);
    }
    else if (meterMode == 2)
    {
        place(inputMeter, {x0, 0, mw, half}, false);
        place(outputMeter, {x0, 0, mw, rh}, true);
    }
    else
    {
        place(inputMeter, {x0, 0, mw, half}, true);
        place(outputMeter, {x0, half, mw, half}, true);
    }

    // The help line and the settings page slide out leftwards from the help toggle.
    const int E = R(0.566f * w) - 2 * rh;
    // F is the right edge that stays fixed while the width grows. At 800 x 50, E is 353 and F is
    // 700, the left edge of the help toggle. A fade of 0.25 has the root 0.5, so the line is 176
    // wide and starts at 524. The root makes the line open fast and settle slowly.
    const int F = R(0.434f * w) + E;
    const auto slide = [&](juce::Component& c, float fade)
    {
        const int width = int(std::sqrt(fade) * float(E));
        if (width >= 1)
        {
            c.setBounds(F - width, 0, width, rh);
            c.setVisible(true);
            c.setAlwaysOnTop(true);
        }
        else
        {
            c.setBounds(F - width, 0, 0, rh);
            c.setVisible(false);
        }
    };
    slide(helpLine, helpFade);
    slide(settingsPage, settingsFade);
}

void VEXO_GUI_PRESET::step()
{
    // lastTickMs stands still while the bar is hidden, so the first step after it is shown again
    // covers the whole hidden time and takes an unfinished fade to its end at once.
    if (!isVisible())
        return;
    const uint32_t now = GuiClock::now();
    const float dt = float(now - lastTickMs) * 0.001f;
    lastTickMs = now;

    // Counts down once from the 1 the constructor may have set. A start of 0 never enters here, so
    // no blink begins.
    if (logoBlinkCountdown > 0.0f)
    {
        logoBlinkCountdown -= blinkCountdownPerSecond * dt;
        if (logoBlinkCountdown < 0.0f)
        {
            logoBlinkActive = true;
            logoBlinkTime = 1.0f;
            logoBlinkCountdown = 0.0f;
        }
    }
    if (logoBlinkActive && logoBlinkTime > 0.0f)
    {
        logoBlinkTime -= dt;
        if (logoBlinkTime < 0.0f)
        {
            logoBlinkTime = logoBlinkLevel = 0.0f;
            logoBlinkActive = false;
        }
        else
        {
            // The level is on in one step and zero in the next, and the lit steps grow weaker over
            // the second the blink lasts. With 0.6 seconds left, paint() draws the logo at 0.4 +
            // 0.6 * 0.6 = 0.76, and at 0.4 in the step after.
            logoBlinkLevel = logoBlinkPhase ? logoBlinkTime : 0.0f;
            logoBlinkPhase = !logoBlinkPhase;
        }
        repaint();
    }
    const auto layout = [this]
    {
        ++fadeLayouts;
        resized();
    };
    if (fadeTowards(helpFade, helpShown, fadePerSecond, dt))
        layout();
    if (fadeTowards(settingsFade, settingsShown, fadePerSecond, dt))
        layout();
    // This fade and the next colour the padlock, which the bar paints itself, so they need a
    // repaint. The two above only move child components.
    if (fadeTowards(viewModeFade, viewMode > 0, fadePerSecond, dt))
    {
        layout();
        repaint();
    }
    if (fadeTowards(lockButtonHoverFade, lockButtonHovered, fadePerSecond, dt))
    {
        layout();
        repaint();
    }
}

// Draws from back to front, with the proportions that resized() also uses, so the captions and the
// star stay beside the components they belong to.
void VEXO_GUI_PRESET::paint(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    if (W < 1 || H < 1)
        return;
    const float w = float(W);
    const float h = float(H);
    g.fillAll(juce::Colour(backColour));

    // Category caption.
    g.setColour(juce::Colour(darkGrey));
    g.setFont(arial(0.34f * h));
    g.drawFittedText(presetSelector->getCategoryCaption(), R(0.105f * w), 0, R(0.07f * w), R(h),
                     juce::Justification::centredRight, 2, 0.0f);

    // Favourite star.
    const auto starAt = juce::AffineTransform::scale(h / 55.0f).translated(0.186f * w, 0.5f * h);
    const juce::PathStrokeType thin(0.5f, juce::PathStrokeType::mitered,
                                    juce::PathStrokeType::butt);
    if (isFavourite)
    {
        g.setColour(juce::Colour(0xffffff00).interpolatedWith(juce::Colour(0xffffa500), 0.5f));
        g.fillPath(starPath, starAt);
        if (favouriteHovered)
        {
            g.setColour(juce::Colour(darkGrey));
            g.strokePath(starPath, thin, starAt);
        }
    }
    else
    {
        g.setColour(juce::Colour(favouriteHovered ? grey : darkGrey));
        g.strokePath(starPath, thin, starAt);
    }

    // Padlock.
    {
        const auto b = lockButtonBounds;
        g.setColour(juce::Colours::black);
        g.fillRect(int(b.getX()), 0, int(b.getWidth()), H);
        g.setColour(juce::Colour(darkGrey));
        g.drawLine(b.getX(), 0.0f, b.getX(), h, 0.8f);
        g.drawLine(b.getRight() - 1.0f, 0.0f, b.getRight() - 1.0f, h, 0.8f);
        g.drawLine(b.getX(), h, b.getRight() - 1.0f, h, 0.8f);

        juce::Colour c = juce::Colour(darkGrey).interpolatedWith(
            juce::Colour(viewMode == userLock ? 0xffffa500 : 0xffff0000), viewModeFade);
        // Shrinks each channel's distance to 255. At full hover it is halved, so 55 becomes 155;
        // without hover the colour stays as it is.
        const auto brighten = [this](juce::uint8 v)
        { return juce::uint8(255 - int(float(255 - v) / (1.0f + lockButtonHoverFade))); };
        c = juce::Colour(brighten(c.getRed()), brighten(c.getGreen()), brighten(c.getBlue()),
                         c.getAlpha());
        const float m = 0.27f * h;
        const auto inner =
            b.reduced(std::min(m, b.getWidth() / 2.0f), std::min(m, b.getHeight() / 2.0f));
        const float t = 0.13f * inner.getHeight();
        const juce::Rectangle<float> body(inner.getX(), inner.getY() + 2.2f * t, inner.getWidth(),
                                          std::max(0.0f, inner.getHeight() - 2.0f * t));
        g.setColour(c);
        g.fillRoundedRectangle(body, 0.13f * m);
        const float e = 0.37f * body.getHeight();
        // The shackle is a full circle centred on the body's top edge. Its lower half falls on the
        // body in the same colour, so only the upper half can be seen.
        g.drawEllipse(body.getCentreX() - e, body.getY() - e, 2.0f * e, 2.0f * e, 0.19f * m);
        if (viewMode == userLock)
        {
            g.setColour(juce::Colours::white);
            g.setFont(arial(0.25f * h));
            g.drawFittedText("USER", b.reduced(0.0777f * b.getHeight()).toNearestInt(),
                             juce::Justification::bottom, 2);
        }
        else if (viewMode >= 1 && viewMode <= 3)
        {
            // The cast picks the overload of withAlpha that counts from 0 to 255; 201 is about 79
            // percent. The float overload expects 0 to 1.
            g.setColour(juce::Colours::white.withAlpha(juce::uint8(201)));
            g.setFont(arial(0.35f * h));
            g.drawFittedText(juce::String(viewMode), b.reduced(0.2f * b.getHeight()).toNearestInt(),
                             juce::Justification::topLeft, 2);
        }
    }

    // Meter captions.
    g.setFont(arial(0.204f * h));
    // At 800 x 50 the captions start at 274 and are 72 wide, so their right-aligned text ends at
    // 346, just before the meters at 350.
    const int cx = R(0.405f * w) - R(h);
    if (meterMode == 0)
    {
        g.setColour(juce::Colours::white.withAlpha(juce::uint8(64)));
        g.drawText("Input", cx, 0, R(0.09f * w), R(0.5f * h), juce::Justification::centredRight,
                   true);
        g.drawText("Output", cx, R(0.5f * h), R(0.09f * w), R(0.5f * h),
                   juce::Justification::centredRight, true);
    }
    else if (meterMode == 1 || meterMode == 2)
    {
        g.setColour(juce::Colours::white.withAlpha(juce::uint8(128)));
        g.drawText(meterMode == 1 ? "Input" : "Output", cx, 0, R(0.085f * w), R(h),
                   juce::Justification::centredRight, true);
    }

    // Logo, in its own colours; the current colour's alpha sets its opacity.
    float opacity = logoHovered ? 0.888f : 0.43f;
    // While a blink runs it overrides the hover opacity.
    if (logoBlinkTime > 0.0f)
        opacity = juce::jlimit(0.0f, 1.0f, 0.4f + 0.6f * logoBlinkLevel);
    g.setColour(juce::Colours::white.withAlpha(opacity));
    g.drawImageWithin(EmbeddedImages::image(EmbeddedImages::presetBarLogo), R(-0.022f * w),
                      R(0.22f * h), R(0.15f * w), R(0.56f * h), juce::RectanglePlacement::centred);
}

void VEXO_GUI_PRESET::paintOverChildren(juce::Graphics& g)
{
    if (getWidth() > 0 && getHeight() > 0 && overlayAlpha > 0.0f)
        g.fillAll(juce::Colours::black.withAlpha(std::min(1.0f, overlayAlpha)));
}

namespace
{
// The ending is cut before the key is made, since it would take part in the comparison: "Pad
// 2.txt" would come before "Pad.txt", a space being lower than a dot.
juce::String fileSortKey(const juce::File& f)
{
    const juce::String name = f.getFileName();
    return presetSortKey(name.contains(".txt") ? name.upToLastOccurrenceOf(".txt", false, false)
                                               : name);
}

// Keys that differ only in case are not less in either direction, so they count as equal, and a
// caller that needs a fixed order has to break the tie itself.
bool sortKeyLess(const juce::String& ka, const juce::String& kb)
{
    return ka != kb && ka.compareIgnoreCase(kb) < 0;
}
} // namespace

bool VEXO_GUI_PRESET::presetFileNameLess(const juce::File& a, const juce::File& b)
{
    return sortKeyLess(fileSortKey(a), fileSortKey(b));
}

// Returns the text from the last '(' to the very end, so a file ending in "(Pad)" gives "(Pad)".
// The result is empty when the text has no ')' or no '('.
juce::String VEXO_GUI_PRESET::codeTagOf(const char* text, size_t size)
{
    // Only the tail is made a String: a scan reads thousands of files.
    const char* end = text + size;
    if (std::find(text, end, ')') == end)
        return {};
    const auto open =
        std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(text), '(');
    if (open == std::make_reverse_iterator(text))
        return {};
    // A reverse iterator's base() points one past the character it stands on, so the step back
    // lands on the '(' itself.
    const char* tag = open.base() - 1;
    return juce::String::fromUTF8(tag, int(end - tag));
}

// Rebuilds the list in three passes: find the files, order them with the initial preset first,
// then read each one, keep those with the right header and note which entry matches the wanted
// name.
void VEXO_GUI_PRESET::reloadPresetList(const juce::String& selectName)
{
    listName = selectName;
    ++listReloads;
    auto& selector = *presetSelector;
    selector.entries.clear(); // the folder groups only grow

    // In presetFileNameLess's order, each file's key made once; equal keys by path, so that
    // the order (and "the last INIT found") is the same on every file system.
    const juce::String initialName = TRANS("INIT");
    std::vector<std::pair<juce::String, FoundPreset>> keyed;
    // Points into found, which must therefore stay unchanged until the file has been copied into
    // the list.
    const FoundPreset* initial = nullptr;
    std::vector<FoundPreset> found = presetFilesBelow(presetsFolder);
    for (const auto& f : found)
    {
        // Files with the initial preset's name stay out of the sorting. If several folders have
        // one, the one with the greatest path goes to the top and the others are not listed.
        if (!f.file.getFileNameWithoutExtension().equalsIgnoreCase(initialName))
            keyed.emplace_back(fileSortKey(f.file), f);
        else if (initial == nullptr || initial->file < f.file)
            initial = &f;
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b)
              {
                  if (sortKeyLess(a.first, b.first))
                      return true;
                  return !sortKeyLess(b.first, a.first) && a.second.file < b.second.file;
              });
    std::vector<FoundPreset> list;
    list.reserve(keyed.size() + 1);
    if (initial != nullptr)
        list.push_back(*initial);
    for (auto& k : keyed)
        list.push_back(std::move(k.second));

    const juce::String header =
        juce::String::fromUTF8(presetHeaderName) + preset_files::headerSuffix;
    const size_t headerBytes = header.getNumBytesAsUTF8();
    // The name may carry its folder ("Live/Take"): the preset of that folder is the one meant.
    // A name without one means the preset folder's own, else the last of that stem anywhere.
    const juce::String wanted = selectName.fromLastOccurrenceOf("/", false, false);
    const juce::String wantedFolder = selectName.containsChar('/')
                                          ? selectName.upToLastOccurrenceOf("/", false, false)
                                          : juce::String();
    const juce::String folderPath = AppFolders::withSeparator(presetsFolder);
    int select = -1, sameStem = -1;
    for (const auto& [f, relative] : list)
    {
        juce::MemoryBlock data;
        // A file that cannot be read, or that exceeds the size limit, is left out of the list
        // without a message.
        if (BoundedReader::readFile(f, preset_files::maxPresetFileBytes(), data) !=
            BoundedReader::Refusal::none)
            continue;
        const auto* text = static_cast<const char*>(data.getData());
        // The size is compared first, so that memcmp never reads past the end of a short file.
        if (data.getSize() < headerBytes || std::memcmp(text, header.toRawUTF8(), headerBytes) != 0)
            continue;
        const juce::String stem = f.getFileNameWithoutExtension();
        // A file "Warm" that ends in "(Pad)" becomes "Warm(Pad)". Lying in "Pack/Sub", it becomes
        // "Pack/Sub/Warm(Pad)" and is filed under the group "Pack".
        juce::String entry = stem + codeTagOf(text, data.getSize());
        if (relative.isNotEmpty())
        {
            // A file deeper than the first level keeps its whole folder path, so that the entry
            // names its file; it is filed under its first-level folder.
            const juce::String first = relative.upToFirstOccurrenceOf("/", false, false);
            selector.addToFolderGroup(first, folderPath + first + juce::File::getSeparatorString(),
                                      stem, false);
            entry = relative + "/" + entry;
        }
        if (selectName.isNotEmpty() && wanted == stem)
        {
            // The size before addItem() is the index this entry is about to get.
            sameStem = selector.entries.size();
            if (relative == wantedFolder)
                select = sameStem;
        }
        selector.addItem(entry);
    }
    selector.sortFolderGroups();
    // Asked for "Take" when only "Live/Take" exists, the list selects that one. Asked for
    // "Live/Take" when it is gone, it does not settle for a "Take" from another folder.
    if (select < 0 && wantedFolder.isEmpty())
        select = sameStem;
    if (select >= 0)
        selector.setSelectedIndex(select);
    // The star belongs to the entry shown: a reopened editor, a reloaded project or the entry
    // that took a deleted one's place brings its own mark.
    selector.clampSelection();
    showFavouriteOfSelection();
}

void VEXO_GUI_PRESET::showFavouriteOfSelection()
{
    // The favourites test trims its argument: it works on a copy (empty when out of range).
    juce::String entry = presetSelector->entries[presetSelector->selectedIndex];
    isFavourite = VEXO_SG_SELECTOR::entryInCategory(entry, VEXO_SG_SELECTOR::viewFavorites);
    repaint();
}

// ---- preset packs

juce::String VEXO_GUI_PRESET::packNameOfStem(const juce::String& stem)
{
    const juce::String prefix = PresetPackName::prefix();
    if (!stem.contains(prefix))
        return {};
    // What remains after the prefix is the pack's name, so a stem made of the prefix and "Keys"
    // gives "Keys". A stem that is the prefix alone leaves nothing and is refused.
    const juce::String name = stem.replace(prefix, "");
    // One plain folder name inside the preset folder, never the folder itself or its parent.
    if (name.isEmpty() || name == "." || name == ".." || !archive_install::isSafeEntryName(name))
        return {};
    return name;
}

void VEXO_GUI_PRESET::importPresetPack(const juce::String& path)
{
    // These cases return without a message. The absolute path is tested before a juce::File is
    // built from it, since juce::File asserts on a relative one.
    if (path.isEmpty() || !juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile())
        return;
    const juce::File archive(path);
    const juce::String prefix = PresetPackName::prefix();
    const juce::String packName = packNameOfStem(archive.getFileNameWithoutExtension());
    if (packName.isEmpty())
    {
        AsyncDialogs::showMessage(this, "Not a Preset PACK",
                                  "This file is not a Preset PACK. \n\nPlease choose another "
                                  "file.\n\n\nNote : file name should start with \n\"" +
                                      prefix + "\".");
        return;
    }
    // The pack gets its own folder directly below the preset folder, so the reload that follows
    // lists its presets as "Keys/..." in a group named after the pack.
    const auto result = archive_install::install(archive, presetsFolder.getChildFile(packName));
    if (!result.ok())
    {
        AsyncDialogs::showMessage(this, "Something when wrong when extracting.",
                                  "This file seems to have a problem, extraction went wrong.");
        return;
    }
    reloadPresetList({});
    // The list is rebuilt before the message, so the presets are there behind it, and once more
    // when it closes, which picks up changes made on disk meanwhile.
    AsyncDialogs::showMessage(this, packName + " PACK added !",
                              juce::String(result.entries) + " presets added to " +
                                  AppFolders::productName + ".",
                              [this] { reloadPresetList({}); });
}
