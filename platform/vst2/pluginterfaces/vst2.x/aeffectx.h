// VST 2.4 plug-in interface, extended part: events, time information, pins, speaker arrangements,
// categories and the opcodes added after the core set.
//
// Limited to what JUCE's VST2 wrapper and hosting code use; see aeffect.h. JUCE includes this
// file inside a namespace: it must not include anything but aeffect.h.

#ifndef CORVANE_PLATFORM_VST2_AEFFECTX_H
#define CORVANE_PLATFORM_VST2_AEFFECTX_H

#include "aeffect.h"

#pragma pack(push, 8)

// Host to plug-in, continuing AEffectOpcodes.
enum AEffectXOpcodes
{
    // Picks up after effSetChunk = 24. The numbers cross the binary boundary, so they are written
    // out and the gaps, such as 28 and 30, must stay: renumbering would make one side carry out a
    // different request.
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effKeysRequired = 57,
    effGetVstVersion = 58,
    effGetCurrentMidiProgram = 63,
    // Goes the opposite way to effSetSpeakerArrangement = 42; the two numbers are far apart, so
    // neither can be derived from the other.
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79
};

// Plug-in to host, continuing AudioMasterOpcodes.
enum AudioMasterOpcodesX
{
    // The core group ends at 4, and 5 is left out here. These numbers overlap the host-to-plug-in
    // ones (25 is effProcessEvents there), so an opcode has meaning only together with its
    // direction.
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterSetTime = 9,
    audioMasterTempoAt = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,
    audioMasterCloseWindow = 40,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44
};

enum VstStringConstantsX
{
    // These size the arrays in VstPinProperties, so changing one would shift every field after the
    // array.
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8
};

// ---- Events -----------------------------------------------------------------------------------

// The common head of every event; the type says which record it really is.
struct VstEvent
{
    // The first four fields have the same order and types in VstMidiEvent and VstMidiSysexEvent,
    // which is what lets a receiver read the type before casting.
    VstInt32 type;
    VstInt32 byteSize; // of the whole record
    // Position of the event in samples, counted from the start of the audio block it accompanies.
    VstInt32 deltaFrames;
    VstInt32 flags;
    // Makes the record 4 * 4 + 16 = 32 bytes, the size of a VstMidiEvent. A system-exclusive
    // record is larger on 64-bit targets, so events must not be copied by sizeof(VstEvent).
    char payload[16];
};

enum VstEventTypes
{
    // Selects VstMidiEvent as the real record.
    kVstMidiType = 1,
    // Selects VstMidiSysexEvent as the real record.
    kVstSysExType = 6
};

// A block of events; the pointer array really holds numEvents entries.
struct VstEvents
{
    // Gives the number of valid pointers and may exceed the declared array length of 2.
    VstInt32 numEvents;
    VstIntPtr reserved;
    // The sender allocates room for the rest: with 8-byte pointers the array starts at offset 16,
    // so 10 events need 16 + 10 * 8 = 96 bytes, not sizeof(VstEvents), which is 32.
    VstEvent* events[2];
};

// A short MIDI message (up to 3 bytes).
struct VstMidiEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // Status byte first, then up to two data bytes. Plain char may be signed, so a status such as
    // 0x90 needs a cast to unsigned char before it is compared.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved[2];
};

// A system-exclusive message; the bytes stay owned by the sender.
struct VstMidiSysexEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    // Length of the data behind sysexDump; byteSize covers this record and not those bytes.
    VstInt32 dumpBytes;
    // On 64-bit targets four bytes of padding precede this field, moving it from offset 20 to 24
    // and making the record 48 bytes.
    VstIntPtr resvd1;
    // Points outside the record, so a receiver that needs the message after the call must copy the
    // bytes as well as the struct.
    char* sysexDump;
    VstIntPtr resvd2;
};

// ---- Transport --------------------------------------------------------------------------------

// What audioMasterGetTime answers with; each optional field has a validity bit in flags.
struct VstTimeInfo
{
    // This and sampleRate have no validity bit below; the fields that do must be checked before
    // use.
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    // Musical position in quarter notes, as are the bar and cycle positions: at 120 per minute,
    // one second advances it by 2.
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    // 40 is therefore half a frame.
    VstInt32 smpteOffset; // in 1/80 of a frame
    VstInt32 smpteFrameRate;
    VstInt32 unusedSamplesToNextClock;
    // Combines state and validity bits: playing with a valid tempo is 2 + 1024 = 1026.
    VstInt32 flags;
};

enum VstTimeInfoFlags
{
    // The bits up to kVstAutomationReading describe the transport and automation state; they do
    // not vouch for any field.
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    // From here on, each bit says that its field or fields were filled in. A clear bit means the
    // value must be ignored, even if it looks plausible.
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    // Covers both cycleStartPos and cycleEndPos; whether the cycle is switched on is
    // kVstTransportCycleActive.
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    // Covers both smpteOffset and smpteFrameRate.
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15
};

enum VstSmpteFrameRate
{
    // The values are codes, not rates, and 0 is a real one, so a zeroed smpteFrameRate reads as 24
    // frames per second unless kVstSmpteValid is checked.
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    // Codes 8 and 9 are not defined here, so a table indexed by this value needs entries for the
    // gap.
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13
};

// ---- Pins and speakers ------------------------------------------------------------------------

struct VstPinProperties
{
    // Fixed buffer of 64 bytes including the terminator, so longer names must be cut to 63
    // characters.
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    // Brings the record to 64 + 4 + 4 + 8 + 48 = 128 bytes.
    char reserved[48];
};

enum VstPinPropertiesFlags
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    // Marks arrangementType as meaningful.
    kVstPinUseSpeaker = 1 << 2
};

struct VstSpeakerProperties
{
    float unusedPosition[4];
    char unusedName[64];
    VstInt32 type;
    // Brings the record to 16 + 64 + 4 + 28 = 112 bytes, the stride of the speakers array.
    char reserved[28];
};

// Hosts allocate more than 8 speakers past the end when a bus has more channels.
struct VstSpeakerArrangement
{
    VstInt32 type;
    // Number of speaker entries in use, which decides how far the array really reaches.
    VstInt32 numChannels;
    // The array starts at offset 8, so 12 channels need 8 + 12 * 112 = 1352 bytes, while sizeof
    // covers 8 channels in 904.
    VstSpeakerProperties speakers[8];
};

enum VstSpeakerType
{
    // Numbering starts at 1, so a zeroed type names none of these positions. They are consecutive
    // numbers and not mask bits, so they cannot be combined with OR.
    kSpeakerL = 1,
    kSpeakerR = 2,
    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerS = 9,
    kSpeakerSl = 10,
    kSpeakerSr = 11,
    kSpeakerTm = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19
};

enum VstSpeakerArrangementType
{
    // The negative values need a signed type, as VstSpeakerArrangement::type is.
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    // Zero means mono and not an empty bus, so a cleared record already claims an arrangement.
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerArrStereoCLfe = 5,
    kSpeakerArr30Cine = 6,
    kSpeakerArr30Music = 7,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerArr40Cine = 10,
    kSpeakerArr40Music = 11,
    kSpeakerArr41Cine = 12,
    kSpeakerArr41Music = 13,
    kSpeakerArr50 = 14,
    // The digits in the name describe the layout, not the value: 5.1 is code 15 and has 6
    // channels.
    kSpeakerArr51 = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerArr60Music = 17,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27,
    kSpeakerArr102 = 28
};

// ---- Plug-in description ----------------------------------------------------------------------

enum VstPlugCategory
{
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell = 10,
    kPlugCategGenerator = 11,
    // One past the last category, 11; a bound for tables and range checks, not a category to
    // report.
    kPlugCategMaxCount = 12
};

// effSetProcessPrecision's value.
enum VstProcessPrecision
{
    // Zero is single precision, so a cleared value selects the float format.
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1
};

#pragma pack(pop)

#endif
