#pragma once

#include <cstdint>

// The ids of the records that travel between the editor and the processor: commands from the
// editor (1002 to 1046) and replies to it (502 to 548). Ids missing from a list carry no meaning.

namespace CommandId
{
constexpr int32_t first = 1002;
constexpr int32_t last = 1046;

constexpr int32_t select = 1002;             // make a generator the edited one
constexpr int32_t selectForBlockEdit = 1003; // as select, in block-select edit mode
constexpr int32_t reselect = 1004;           // publish the selection again
constexpr int32_t writePreference = 1005;
constexpr int32_t copyGenerator = 1006; // for the clipboard
constexpr int32_t endSelection = 1007;
constexpr int32_t pushParametersToHost = 1009;
constexpr int32_t loadPreset = 1010;
constexpr int32_t savePreset = 1011;
constexpr int32_t insertShape = 1012;
constexpr int32_t replaceLibrary = 1013;
constexpr int32_t setPresetName = 1014;
constexpr int32_t setFirstPresetBarFlag = 1015;
constexpr int32_t setSecondPresetBarFlag = 1016;
constexpr int32_t setPresetBarChoice = 1017;
constexpr int32_t setPresetModified = 1018;
constexpr int32_t announceHostValues = 1019; // two host-value replies
constexpr int32_t setLockMode = 1020;
constexpr int32_t setLastPresetBarValue = 1021;
constexpr int32_t setEditorHeight = 1022;
constexpr int32_t setShape = 1023;
constexpr int32_t setEditedShape = 1024; // the shape editor's current curve
constexpr int32_t setShapeResampled = 1025;
constexpr int32_t pasteLibrary = 1026;
constexpr int32_t replayLibrary = 1027;
constexpr int32_t duplicateShape = 1028;
constexpr int32_t keepEditedShape = 1029; // as a new library shape
constexpr int32_t appendShape = 1030;
constexpr int32_t deleteShape = 1031;
constexpr int32_t reorderShapes = 1032;
constexpr int32_t setShapeIndex = 1033;
constexpr int32_t setMorphMode = 1034;
constexpr int32_t setPencilMode = 1035;
constexpr int32_t setGridX = 1036;
constexpr int32_t setGridY = 1037;
constexpr int32_t setGridLink = 1038;
constexpr int32_t setGridSnap = 1039;
constexpr int32_t requestNodeViews = 1041;
constexpr int32_t setEditValue = 1042;
constexpr int32_t setControlGenerator = 1043; // attach or detach a modulation generator
constexpr int32_t setGeneratorValue = 1044;
constexpr int32_t setShapeSp = 1045;
constexpr int32_t resetValueTexts = 1046;
} // namespace CommandId

namespace ReplyId
{
constexpr int32_t first = 502;
constexpr int32_t last = 548;

constexpr int32_t libraryShapeChanged = 502;
constexpr int32_t libraryFollows = 503; // as pairs of libraryShape and libraryShapeCopy
constexpr int32_t libraryShape = 504;
constexpr int32_t viewSettings = 505;
constexpr int32_t presetSaved = 506;
constexpr int32_t inputMeter = 507;
constexpr int32_t outputMeter = 508;
constexpr int32_t valueReport = 509;
constexpr int32_t nodeViews = 510;
constexpr int32_t generatorDisplay = 511;
constexpr int32_t generatorSelection = 512;
constexpr int32_t viewShape = 513;
constexpr int32_t spectrum = 514;
constexpr int32_t unposted515 = 515; // nothing posts it; the editor leaves it live
constexpr int32_t tick = 516;        // frame request
constexpr int32_t parameterText = 517;
constexpr int32_t hostValuesPushed = 518;
constexpr int32_t elementGlow = 519;
// Preset load and save failures (the result code is the reply id).
constexpr int32_t presetWrongHeader = 520;
constexpr int32_t presetNoEnd = 521;
constexpr int32_t presetBadPayload = 522;
constexpr int32_t presetNotExtracted = 523;
constexpr int32_t presetZipMissing = 524;
constexpr int32_t presetXmlMissing = 525;
constexpr int32_t presetFolderMissing = 526;
// Reply 526 for an export: its first integer tells what became of the file.
constexpr int32_t exportNotWritten = 0;
constexpr int32_t exportWrittenToFallback = 1; // in the application data's Exports folder
constexpr int32_t presetBadPath = 527;
constexpr int32_t presetTooShort = 528;
constexpr int32_t generatorState = 529;
constexpr int32_t generatorCopy = 530;
constexpr int32_t instanceName = 531;
constexpr int32_t relayout = 532;
constexpr int32_t libraryShapeCopy = 533; // libraryShape for the second consumer
constexpr int32_t morphChangeBegan = 534;
constexpr int32_t currentShape = 535;
constexpr int32_t morphChangeEnded = 536;
constexpr int32_t shapeSelection = 537;
constexpr int32_t shapeIndex = 538;
constexpr int32_t blockEditMode = 539;
constexpr int32_t generatorMode = 542;
constexpr int32_t shapeSpSet = 543;
constexpr int32_t libraryEdited = 544;
constexpr int32_t editSnapshot = 545;
constexpr int32_t generatorInfo = 546;
constexpr int32_t selectionEnded = 547;
constexpr int32_t preferenceWritten = 548;
} // namespace ReplyId

namespace command_ids
{
// Records with other ids never leave their poster's queue.
constexpr int32_t firstTravelling = ReplyId::first;
constexpr int32_t lastTravelling = CommandId::last;
constexpr int32_t firstCommand = CommandId::first;

constexpr bool travels(int32_t id)
{
    return id >= firstTravelling && id <= lastTravelling;
}
} // namespace command_ids
