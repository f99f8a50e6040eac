// The VST2 declarations must match the binary layout that existing 64-bit hosts and plug-ins use;
// a wrong offset shows up only as garbage in a real host, so it is pinned here.

#include <cstddef>

#include <gtest/gtest.h>

// Included inside a namespace, as JUCE does, so that the headers are checked to work there.
namespace Vst2
{
// Declared inside the namespace first, so that a mention ahead of the full definition means
// Vst2::AEffect and not a global type.
struct AEffect;
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
#include "pluginterfaces/vst2.x/vstfxstore.h"
} // namespace Vst2

namespace
{

using namespace Vst2;

// With 4-byte pointers the fields after the first pointer would move, so none of the numbers below
// would apply.
static_assert(sizeof(void*) == 8, "the layouts below are those of 64-bit targets");
// The dispatcher passes pointers through integers of this type; a narrower one would cut off the
// upper half of an address.
static_assert(sizeof(VstIntPtr) == sizeof(void*), "VstIntPtr must hold a pointer");

// The last function pointer checked below starts at 128 and ends at 136, so 56 more bytes must
// follow it to reach 192.
static_assert(sizeof(AEffect) == 192, "");
// The 4-byte magic in front is padded to 8, because a 64-bit pointer is aligned to 8 bytes.
static_assert(offsetof(AEffect, dispatcher) == 8, "");
// The dispatcher ends at 16, so one more pointer-sized slot must stay between it and this field.
static_assert(offsetof(AEffect, setParameter) == 24, "");
static_assert(offsetof(AEffect, getParameter) == 32, "");
static_assert(offsetof(AEffect, numPrograms) == 40, "");
static_assert(offsetof(AEffect, numParams) == 44, "");
static_assert(offsetof(AEffect, numInputs) == 48, "");
static_assert(offsetof(AEffect, numOutputs) == 52, "");
static_assert(offsetof(AEffect, flags) == 56, "");
// The 32-bit flags end at 60. Four bytes of padding and two pointer-sized reserved fields fill the
// space up to 80.
static_assert(offsetof(AEffect, initialDelay) == 80, "");
static_assert(offsetof(AEffect, object) == 96, "");
static_assert(offsetof(AEffect, user) == 104, "");
static_assert(offsetof(AEffect, uniqueID) == 112, "");
static_assert(offsetof(AEffect, version) == 116, "");
static_assert(offsetof(AEffect, processReplacing) == 120, "");
static_assert(offsetof(AEffect, processDoubleReplacing) == 128, "");

// Four 16-bit coordinates: the last one starts at 6 and ends at 8.
static_assert(sizeof(ERect) == 8 && offsetof(ERect, right) == 6, "");

static_assert(sizeof(VstEvent) == 32, "");
// The count is padded to 8 and a pointer-sized reserved field follows, so the pointers start at
// 16. The declared array holds two of them: 16 + 2 x 8 = 32. A longer list needs a larger
// allocation than sizeof gives.
static_assert(sizeof(VstEvents) == 32 && offsetof(VstEvents, events) == 16, "");
static_assert(sizeof(VstMidiEvent) == 32, "");
static_assert(offsetof(VstMidiEvent, midiData) == 24, "");
static_assert(offsetof(VstMidiEvent, detune) == 28, "");
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29, "");
// Larger than the generic 32-byte event: copying a sysex event as a VstEvent would stop at byte
// 32, just where the sysexDump pointer begins.
static_assert(sizeof(VstMidiSysexEvent) == 48, "");
static_assert(offsetof(VstMidiSysexEvent, dumpBytes) == 16, "");
// dumpBytes ends at 20; the next field is pointer-sized and so moves up to 24.
static_assert(offsetof(VstMidiSysexEvent, resvd1) == 24, "");
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32, "");
static_assert(offsetof(VstMidiSysexEvent, resvd2) == 40, "");

// Eight doubles fill bytes 0 to 64, and six 32-bit fields fill the rest: 64 + 6 x 4 = 88.
static_assert(sizeof(VstTimeInfo) == 88, "");
static_assert(offsetof(VstTimeInfo, nanoSeconds) == 16, "");
static_assert(offsetof(VstTimeInfo, ppqPos) == 24, "");
static_assert(offsetof(VstTimeInfo, tempo) == 32, "");
static_assert(offsetof(VstTimeInfo, barStartPos) == 40, "");
static_assert(offsetof(VstTimeInfo, cycleStartPos) == 48, "");
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56, "");
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64, "");
static_assert(offsetof(VstTimeInfo, timeSigDenominator) == 68, "");
static_assert(offsetof(VstTimeInfo, smpteOffset) == 72, "");
static_assert(offsetof(VstTimeInfo, smpteFrameRate) == 76, "");
// One 32-bit field lies between the frame rate, which ends at 80, and the flags, which close the
// structure at 88.
static_assert(offsetof(VstTimeInfo, flags) == 84, "");

static_assert(sizeof(VstPinProperties) == 128, "");
static_assert(offsetof(VstPinProperties, flags) == 64, "");
static_assert(offsetof(VstPinProperties, arrangementType) == 68, "");
static_assert(offsetof(VstPinProperties, shortLabel) == 72, "");

static_assert(sizeof(VstSpeakerProperties) == 112, "");
static_assert(offsetof(VstSpeakerProperties, type) == 80, "");
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8, "");
// The 8-byte header is followed by a declared array of eight speakers, 904 bytes in all.
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * 112, "");

// Six 32-bit header fields come first, 6 x 4 = 24, in the program and the bank alike.
static_assert(offsetof(fxProgram, numParams) == 24, "");
static_assert(offsetof(fxProgram, prgName) == 28, "");
static_assert(offsetof(fxProgram, content) == 56, "");
static_assert(offsetof(fxBank, numPrograms) == 24, "");
static_assert(offsetof(fxBank, currentProgram) == 28, "");
// The bank's two numbers end at 32; 124 reserved bytes bring the content to 156.
static_assert(offsetof(fxBank, content) == 156, "");
// The chunk of a chunk bank starts at byte 160: JUCE writes exactly that header.
static_assert(offsetof(fxBank, content.data.chunk) == 160, "");

// Packs four characters with the first in the highest byte: "VstP" gives 0x56737450. The array of
// five counts the terminator, so a literal of another length does not compile.
constexpr VstInt32 tag(const char (&s)[5])
{
    // Shifting as unsigned keeps a high first character out of the sign bit. The characters must
    // be plain ASCII: a negative char would spread ones over the bytes above it.
    return static_cast<VstInt32>((static_cast<unsigned>(s[0]) << 24) |
                                 (static_cast<unsigned>(s[1]) << 16) |
                                 (static_cast<unsigned>(s[2]) << 8) | static_cast<unsigned>(s[3]));
}

TEST(Vst2Interface, MagicsAreTheFourCharacterTags)
{
    EXPECT_EQ(kEffectMagic, tag("VstP"));
    // Both presets and banks begin with this tag; the four tags after it tell a parameter list
    // from a chunk, for a program and for a bank.
    EXPECT_EQ(cMagic, tag("CcnK"));
    EXPECT_EQ(fMagic, tag("FxCk"));
    EXPECT_EQ(bankMagic, tag("FxBk"));
    EXPECT_EQ(chunkPresetMagic, tag("FPCh"));
    EXPECT_EQ(chunkBankMagic, tag("FBCh"));
    // A plain decimal number for version 2.4, not a packed tag.
    EXPECT_EQ(kVstVersion, 2400);
}

// A few values from each group that hosts send or test: a shifted enumeration would break
// every call after the shift.
TEST(Vst2Interface, OpcodesAndFlagsHaveTheirWireValues)
{
    struct Case
    {
        // Wide and signed, so that constants from different enumerations, the hexadecimal flags
        // and the negative kSpeakerArrUserDefined all fit one table.
        long long actual;
        long long expected;
        const char* name;
    };
    // Entries spread over an enumeration narrow down where a shift begins: an extra opcode between
    // effEditGetRect and effGetChunk would leave 13 right but turn 23 into 24. The frame rate
    // entries are codes, not rates: kVstSmpte60fps is 13.
    const Case cases[] = {
        {effOpen, 0, "effOpen"},
        {effMainsChanged, 12, "effMainsChanged"},
        {effEditGetRect, 13, "effEditGetRect"},
        {effGetChunk, 23, "effGetChunk"},
        {effSetChunk, 24, "effSetChunk"},
        {effProcessEvents, 25, "effProcessEvents"},
        {effGetPlugCategory, 35, "effGetPlugCategory"},
        {effSetSpeakerArrangement, 42, "effSetSpeakerArrangement"},
        {effCanDo, 51, "effCanDo"},
        {effGetVstVersion, 58, "effGetVstVersion"},
        {effGetSpeakerArrangement, 69, "effGetSpeakerArrangement"},
        {effSetProcessPrecision, 77, "effSetProcessPrecision"},
        {effGetNumMidiOutputChannels, 79, "effGetNumMidiOutputChannels"},
        {audioMasterAutomate, 0, "audioMasterAutomate"},
        {audioMasterVersion, 1, "audioMasterVersion"},
        {audioMasterGetTime, 7, "audioMasterGetTime"},
        {audioMasterProcessEvents, 8, "audioMasterProcessEvents"},
        {audioMasterIOChanged, 13, "audioMasterIOChanged"},
        {audioMasterSizeWindow, 15, "audioMasterSizeWindow"},
        {audioMasterGetCurrentProcessLevel, 23, "audioMasterGetCurrentProcessLevel"},
        {audioMasterCanDo, 37, "audioMasterCanDo"},
        {audioMasterUpdateDisplay, 42, "audioMasterUpdateDisplay"},
        {audioMasterBeginEdit, 43, "audioMasterBeginEdit"},
        {audioMasterEndEdit, 44, "audioMasterEndEdit"},
        {effFlagsHasEditor, 0x1, "effFlagsHasEditor"},
        {effFlagsCanReplacing, 0x10, "effFlagsCanReplacing"},
        {effFlagsProgramChunks, 0x20, "effFlagsProgramChunks"},
        {effFlagsIsSynth, 0x100, "effFlagsIsSynth"},
        {effFlagsCanDoubleReplacing, 0x1000, "effFlagsCanDoubleReplacing"},
        {kVstTransportPlaying, 0x2, "kVstTransportPlaying"},
        {kVstNanosValid, 0x100, "kVstNanosValid"},
        {kVstPpqPosValid, 0x200, "kVstPpqPosValid"},
        {kVstTempoValid, 0x400, "kVstTempoValid"},
        {kVstTimeSigValid, 0x2000, "kVstTimeSigValid"},
        {kVstClockValid, 0x8000, "kVstClockValid"},
        {kVstSmpte239fps, 10, "kVstSmpte239fps"},
        {kVstSmpte60fps, 13, "kVstSmpte60fps"},
        {kVstMidiType, 1, "kVstMidiType"},
        {kVstSysExType, 6, "kVstSysExType"},
        {kSpeakerArrUserDefined, -2, "kSpeakerArrUserDefined"},
        {kSpeakerArrStereo, 1, "kSpeakerArrStereo"},
        {kSpeakerArr51, 15, "kSpeakerArr51"},
        {kSpeakerArr102, 28, "kSpeakerArr102"},
        {kSpeakerLfe2, 19, "kSpeakerLfe2"},
        {kPlugCategEffect, 1, "kPlugCategEffect"},
        {kPlugCategMaxCount, 12, "kPlugCategMaxCount"},
        {kVstProcessPrecision64, 1, "kVstProcessPrecision64"},
    };
    // The loop goes on after a mismatch, so one run names every listed constant that moved.
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

} // namespace
