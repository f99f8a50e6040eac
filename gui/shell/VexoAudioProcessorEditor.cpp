#include "gui/shell/VexoAudioProcessorEditor.h"

#include "engine/io/BoundedReader.h"
#include "engine/io/ExportPlaces.h"
#include "engine/io/FileReplace.h"
#include "gui/mainview/VEXO_OPENGL_FINAL_FX.h"
#include "gui/shapeeditor/VEXO_SG_EDITOR_COMMON.h"
#include "gui/shell/AsyncDialogs.h"
#include "gui/shell/GuiClock.h"
#include "gui/shell/PresetPackName.h"
#include "gui/shell/StrandedWindowEvents.h"
#include "gui/shell/VEXO_GUI_MAIN.h"
#include "gui/shell/VEXO_GUI_PRESET.h"
#include "plugin/VexoAudioProcessor.h"
#include "plugin/appdata/AppFolders.h"
#include "plugin/presets/ArchiveInstall.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Used when the system reports no display at all (no display server).
constexpr int fallbackDisplayHeight = 768;
// The editor is the main view (width / division high) plus the preset bar, which is this high
// per 2000 pixels of width.
constexpr double barHeightPer2000 = 68.0;
constexpr int minEditorHeight = 200;
// Audio counts as running while the last block started at most this long ago.
constexpr uint32_t audioStopMs = 1000;
// A height file holds at most a few digits; anything longer is not one.
constexpr size_t maxHeightFileBytes = 64;

// The root's division of the window: fixed once the content definition has loaded, which
// happens while the processor is built, so reading it here races with nothing.
float screenDivisionOf(const VexoAudioProcessor& p)
{
    const float d =
        p.root != nullptr ? p.root->lockProportion : VEXO_GUI_MAIN::defaultScreenDivision;
    return std::isfinite(d) && d > 0.0f ? d : VEXO_GUI_MAIN::defaultScreenDivision;
}

// The smallest and the largest user-area height of the displays (the fallback for both
// without a display).
std::pair<int, int> userAreaHeights()
{
    int smallest = 0, largest = 0;
    for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
        if (d.userArea.getWidth() > 0 && d.userArea.getHeight() > 0)
        {
            const int h = d.userArea.getHeight();
            smallest = smallest == 0 ? h : std::min(smallest, h);
            largest = std::max(largest, h);
        }
    return smallest > 0 ? std::pair{smallest, largest}
                        : std::pair{fallbackDisplayHeight, fallbackDisplayHeight};
}
} // namespace

VexoAudioProcessorEditor::VexoAudioProcessorEditor(VexoAudioProcessor& p)
    : juce::AudioProcessorEditor(p), processor(p)
{
    setLookAndFeel(&look->lookAndFeel);

    const int hMin = userAreaHeights().first;

    gui = std::make_unique<VEXO_GUI_MAIN>();
    addAndMakeVisible(*gui);

    const float d = screenDivisionOf(processor);
    const double width = double(hMin) * double(1.618f) * double(0.9f);
    setBounds(getX(), getY(), int(width), int(width / double(d)));

    constrainer.setMinimumOnscreenAmounts(1, 1, 1, 1);
    setConstrainer(&constrainer);
    setResizable(true, true);

    gui->setBounds(0, 0, getWidth(), int(double(getWidth()) / double(d)));

    aspect = std::max(2000.0 / (2000.0 / double(d) + barHeightPer2000), 0.0);
    constrainer.setFixedAspectRatio(aspect);
    const int minW = int(aspect * double(minEditorHeight));
    constrainer.setSizeLimits(minW, minEditorHeight, std::max(constrainer.getMaximumWidth(), minW),
                              std::max(constrainer.getMaximumHeight(), minEditorHeight));

    setStoredHeight(loadLastEditorHeight());

    audioRunning = true;
    startTimer(tickMs);

    lastTickTime = GuiClock::now();
    holdCountdown = -1;
    const auto corner = getScreenPosition();
    displayKey = corner.x * corner.y + corner.x + corner.y;
}

VexoAudioProcessorEditor::~VexoAudioProcessorEditor()
{
    stopTimer();
    // The components' last queued records are gathered and freed with the batches: they are not
    // sent.
    dispatchRepliesAndCollectCommands();
    discardUnseenBatch(incoming);
    discardUnseenBatch(outgoing);
    discardUnseenBatch(spill);
    gui.reset();
    curveTable.reset();
    setLookAndFeel(nullptr);
    // Nothing consumes the replies any more: the processor stops sending them, and what it left
    // in the ring is freed.
    processor.commandExchange().editorClosed();
    if (heightPending)
        saveLastEditorHeight(lastPostedHeight);
}

void VexoAudioProcessorEditor::setStoredHeight(int h)
{
    const int w = getWidth();
    if (h == -1)
        setBounds(getX(), getY(), w, int(double(w) / aspect));
    else
        setBounds(getX(), getY(), int(double(h) * aspect), h);
}

void VexoAudioProcessorEditor::takeCurveTable(std::unique_ptr<CurveTable> table)
{
    curveTable = std::move(table);
    gui->setCurveTable(curveTable.get());
}

void VexoAudioProcessorEditor::resized()
{
    if (gui != nullptr)
        gui->setBounds(0, 0, getWidth(), getHeight());
}

void VexoAudioProcessorEditor::timerCallback()
{
    audioRunning = exchangeWithProcessor();
    const uint32_t now = GuiClock::now();

    if (holdCountdown >= 0)
    {
        holdCountdown -= int(now - lastTickTime);
        if (holdCountdown < 0)
        {
            holdCountdown = -1;
            gui->setViewRedrawHold(false);
        }
    }

    gui->bindHostParameters(processor.hostParameters);
    gui->setAudioRunning(audioRunning);

    const int height = getHeight();
    if (height != lastPostedHeight)
    {
        lastPostedHeight = height;
        gui->postInt(1, CommandId::setEditorHeight, GeneratorAddress::zero(), height);
        heightPending = true;
        heightChangedAt = now;
    }
    if (heightPending && now - heightChangedAt >= heightSettleMs)
    {
        heightPending = false;
        saveLastEditorHeight(height);
    }

    if (const auto* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds()))
    {
        const int x = display->userArea.getX();
        const int y = display->userArea.getY();
        const int key = y * y + (x + y) * (x + y);
        if (key != displayKey)
        {
            displayKey = key;
            holdCountdown = redrawHoldMs;
            gui->setViewRedrawHold(true);
        }
    }

    lastTickTime = now;
    StrandedWindowEvents::dispatch(); // last: its mouse handlers see this tick's state
}

bool VexoAudioProcessorEditor::exchangeWithProcessor()
{
    if (processor.beingDestroyed.load() || processor.isSuspended())
        return false;

    discardUnseenBatch(incoming); // empty after every exchange; this only guards it
    CommandRing& in = processor.toEditor();
    const int64_t n = in.pending();
    for (int64_t i = 0; i < n; ++i)
    {
        PostedCommand* r = nullptr;
        if (in.pop(r) && r != nullptr)
            incoming.push_back(r);
    }

    applyFloodGuard(incoming, spill);

    discardUnseenBatch(outgoing);
    dispatchRepliesAndCollectCommands();
    // Consumed or not: the dispatcher detached what it kept or freed, the rest goes here.
    discardUnseenBatch(incoming);

    CommandRing& out = processor.fromEditor();
    const size_t fits = std::min(outgoing.size(), size_t(std::max<int64_t>(out.freeSpace(), 0)));
    for (size_t i = 0; i < outgoing.size(); ++i)
    {
        PostedCommand* r = outgoing[i];
        if (i < fits && r != nullptr && r->live != 0 && out.push(r))
            continue;
        discardUnseenCommand(r);
    }
    outgoing.clear();

    GuiClock::refresh();
    const uint32_t t = juce::Time::getMillisecondCounter();
    return uint32_t(t - processor.lastBlockMs.load()) <= audioStopMs;
}

void VexoAudioProcessorEditor::dispatchRepliesAndCollectCommands()
{
    moveCommandsTo(outgoing);

    gui->handleProcessorReplies(&incoming);
    if (VEXO_SG_EDITOR_COMMON* shapes = gui->shapeEditor())
    {
        if (shapes->shownPage == VEXO_SG_EDITOR_COMMON::Page::library)
        {
            if (auto* load = shapes->libraryPanel())
                load->handleReplies(&incoming);
        }
        else if (auto* props = shapes->toolPanel())
        {
            props->handleReplies(&incoming);
        }
    }

    gui->moveCommandsTo(outgoing);
    if (VEXO_SG_EDITOR_COMMON* shapes = gui->shapeEditor())
    {
        shapes->moveCommandsTo(outgoing);
        if (auto* props = shapes->toolPanel())
            props->moveCommandsTo(outgoing);
        if (auto* load = shapes->libraryPanel())
            load->moveCommandsTo(outgoing);
    }
    if (auto* view = gui->mainView())
        view->moveCommandsTo(outgoing);
    if (auto* bar = gui->presetBar())
    {
        bar->collectCommands(outgoing);
    }
}

void VexoAudioProcessorEditor::saveLastEditorHeight(int height) const
{
    // A write waits for the disk; the file that already holds the height is left as it is.
    if (height < minStoredHeight || height > maxStoredHeight || loadLastEditorHeight() == height)
        return;
    const juce::String text(height);
    replaceFileContents(processor.appFolders().preferencesFolder().getChildFile(heightFileName),
                        text.toRawUTF8(), text.getNumBytesAsUTF8());
}

int VexoAudioProcessorEditor::loadLastEditorHeight() const
{
    const juce::File file = processor.appFolders().preferencesFolder().getChildFile(heightFileName);
    juce::MemoryBlock data;
    if (BoundedReader::readFile(file, maxHeightFileBytes, data) != BoundedReader::Refusal::none)
        return -1;
    const juce::String text = data.toString().trim();
    if (text.isEmpty() || !text.containsOnly("0123456789") || text.length() > 4)
        return -1;
    const int h = text.getIntValue();
    return h >= minStoredHeight && h <= maxStoredHeight ? h : -1;
}

void VexoAudioProcessorEditor::applyOpeningState(const EditorOpeningState& s)
{
    VEXO_GUI_PRESET* bar = gui->presetBar();
    bar->setPresetsFolder(processor.appFolders().presetsFolder());
    bar->setAppFolders(processor.appFolders());
    gui->mainView()->setAppFolders(processor.appFolders());
    gui->setExportFallbackFolder(
        processor.appFolders().productFolder().getChildFile(ExportPlaces::fallbackFolderName));
    gui->mainView()->wrapperType = processor.wrapperType;
    bar->setPresetNameBuffers(s.instanceName);
    gui->setPresetHeaderName(s.instanceName);
    std::memcpy(gui->mainView()->nameText, gui->getPresetHeaderName(),
                sizeof(gui->mainView()->nameText));
    bar->setViewModeAndReloadList(s.presetName, s.modified, s.helpOpen, s.settingsOpen, s.meterMode,
                                  s.lockMode + 1);
    for (int i = 0; i < 4; ++i)
        gui->mainView()->lockModeFlags[i] = s.lockMode == i;
    // A height from the host's state beyond every display (a broken or hostile state) is passed
    // over, and the stored one stays.
    if (s.editorHeight >= minStoredHeight &&
        s.editorHeight <= std::max(maxStoredHeight, userAreaHeights().second))
        setStoredHeight(s.editorHeight);
}

void VexoAudioProcessorEditor::applyPreference(int index, bool value)
{
    gui->presetBar()->settingsPage.setRowOn(index, value);
    gui->shapeEditor()->applySetting(index, value, false);
    gui->mainView()->applySetting(index, value);
}

juce::AudioProcessorEditor* VexoAudioProcessor::createEditor()
{
    exchange.editorOpened();

    auto* editor = new VexoAudioProcessorEditor(*this);
    editor->takeCurveTable(std::make_unique<CurveTable>(curveTable));

    // The engine side gives the preset-bar state, lock mode and height through the hand-over,
    // and posts the view settings and snapshots, so that they reach the editor before its first
    // tick while no audio runs, and with the next block while it does.
    announceEditor(
        [safe = juce::Component::SafePointer<VexoAudioProcessorEditor>(editor)](
            const EditorOpeningState& state)
        {
            if (safe != nullptr)
                safe->applyOpeningState(state);
        });

    for (int index = 0; index < numPreferences; ++index)
        editor->applyPreference(index, readPreference(index));

    editor->timerCallback();
    return editor;
}

// ---- file drops

namespace
{
// The one dropped file's name when the drop is exactly one existing file (a folder is none).
// The name is the last part of the path by the platform's rules: a backslash is an ordinary
// character of a Linux name.
juce::String singleDroppedFileName(const juce::StringArray& files)
{
    if (files.size() != 1 || !juce::File::isAbsolutePath(files[0]))
        return {};
    const juce::File f(files[0]);
    return f.existsAsFile() ? f.getFileName() : juce::String();
}

const juce::String zipExtension = ".zip";
} // namespace

juce::String VexoAudioProcessorEditor::getDroppedPresetPackName(const juce::StringArray& files)
{
    return PresetPackName::ofFileName(singleDroppedFileName(files));
}

int VexoAudioProcessorEditor::getDroppedUpdateVersion(const juce::StringArray& files)
{
    const juce::String name = singleDroppedFileName(files);
    const juce::String prefix = juce::String(AppFolders::productName) + "_UPDATE_";
    if (!name.startsWith(prefix) || !name.endsWith(zipExtension))
        return -1;
    // The value of the leading digits (none gives 0), held from overflowing.
    int n = 0;
    for (const juce::juce_wchar c : name.substring(prefix.length()))
    {
        if (c < '0' || c > '9')
            break;
        n = std::min(n * 10 + int(c - '0'), lastUpdate + 1);
    }
    return n >= firstUpdate && n <= lastUpdate ? n : -1;
}

bool VexoAudioProcessorEditor::isInterestedInFileDrag(const juce::StringArray& files)
{
    return getDroppedUpdateVersion(files) != -1 ||
           getDroppedPresetPackName(files).length() >= PresetPackName::minLength;
}

void VexoAudioProcessorEditor::fileDragEnter(const juce::StringArray& files, int, int)
{
    const int update = getDroppedUpdateVersion(files);
    if (update != -1)
    {
        gui->setUpdateMarker(update);
        return;
    }
    const juce::String pack = getDroppedPresetPackName(files);
    if (pack.length() >= PresetPackName::minLength)
        gui->setDropHint(1, pack);
}

void VexoAudioProcessorEditor::fileDragExit(const juce::StringArray&)
{
    gui->setDropHint(0, {});
    gui->setUpdateMarker(-1);
}

void VexoAudioProcessorEditor::filesDropped(const juce::StringArray& files, int, int)
{
    gui->setUpdateMarker(-1);
    gui->setDropHint(0, {});
    if (getDroppedUpdateVersion(files) == -1)
    {
        if (getDroppedPresetPackName(files).length() >= PresetPackName::minLength)
            gui->importPresetPack(files[0]);
        return;
    }
    installUpdate(juce::File(files[0]));
}

void VexoAudioProcessorEditor::installUpdate(const juce::File& zip)
{
    const juce::File updates = processor.appFolders().updatesFolder();
    const juce::File readMe =
        updates.getChildFile(zip.getFileNameWithoutExtension() + "_ReadMe.txt");
    if (!zip.existsAsFile() || !updates.isDirectory() ||
        !archive_install::install(zip, updates).ok())
    {
        AsyncDialogs::showMessage(this, "Couldn't Install update",
                                  "Update couldn't be Installed (could not write file), Please "
                                  "check your permissions.");
        return;
    }
    juce::String text;
    juce::MemoryBlock data;
    if (readMe.existsAsFile() &&
        BoundedReader::readFile(readMe, maxReadMeBytes, data) == BoundedReader::Refusal::none)
        text =
            juce::String::fromUTF8(static_cast<const char*>(data.getData()), int(data.getSize())) +
            "\n\nPlease save and reload your project to apply changes.\n\n";
    if (readMe.existsAsFile())
        readMe.deleteFile();
    AsyncDialogs::showMessage(this, "New update Successfully installed", text);
}
