// VST 2.4 plug-in interface, core part: the effect instance record, the callbacks between host and
// plug-in, and the opcodes both sides send.
//
// Declared here from the binary interface that VST 2.4 hosts and plug-ins speak, limited to what
// JUCE's VST2 wrapper and VST2 hosting code use. JUCE includes this file inside a namespace, so it
// must not include any other header and its macros must not depend on one.

#ifndef CORVANE_PLATFORM_VST2_AEFFECT_H
#define CORVANE_PLATFORM_VST2_AEFFECT_H

// Every callback crosses the binary boundary with the platform's C calling convention.
#if defined(_WIN32)
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

// The interface version a 2.4 plug-in or host reports.
#define kVstVersion 2400

// Hosts and plug-ins agree on 8-byte packing, which is the natural alignment on 64-bit targets.
#pragma pack(push, 8)

typedef short VstInt16;
typedef int VstInt32;
typedef long long VstInt64;

#if defined(_WIN64) || (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 8)
typedef VstInt64 VstIntPtr;
#else
typedef VstInt32 VstIntPtr;
#endif

struct AEffect;

typedef VstIntPtr(VSTCALLBACK* audioMasterCallback)(AEffect* effect, VstInt32 opcode,
                                                    VstInt32 index, VstIntPtr value, void* ptr,
                                                    float opt);
typedef VstIntPtr(VSTCALLBACK* AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode,
                                                      VstInt32 index, VstIntPtr value, void* ptr,
                                                      float opt);
typedef void(VSTCALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                              VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectProcessDoubleProc)(AEffect* effect, double** inputs,
                                                    double** outputs, VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectSetParameterProc)(AEffect* effect, VstInt32 index,
                                                   float parameter);
typedef float(VSTCALLBACK* AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

// 'VstP': the first field of every valid effect record.
enum
{
    kEffectMagic = 0x56737450
};

// What the plug-in creates and the host calls through; 192 bytes on 64-bit targets.
struct AEffect
{
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process; // accumulating process of old hosts; JUCE leaves it empty
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2; // the host's own; JUCE's hosting keeps its instance pointer here
    VstInt32 initialDelay;
    VstInt32 unusedQualities[2];
    float unusedIoRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char reserved[56];
};

// AEffect::flags
enum VstAEffectFlags
{
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12
};

// Host to plug-in, through AEffect::dispatcher (the first group; more in aeffectx.h).
enum AEffectOpcodes
{
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effEditTop = 20,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24
};

// Plug-in to host, through audioMasterCallback (the first group; more in aeffectx.h).
enum AudioMasterOpcodes
{
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4
};

// Sizes of the string buffers the host hands to the plug-in.
enum VstStringConstants
{
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64
};

// The editor's rectangle, in pixels.
struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

#pragma pack(pop)

#endif
