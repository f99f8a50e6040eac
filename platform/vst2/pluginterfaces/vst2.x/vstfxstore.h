// VST 2.x preset (.fxp) and bank (.fxb) file records. All fields are stored big-endian.
//
// Limited to what JUCE uses; see aeffect.h. JUCE includes this file inside a namespace on its own.

#ifndef CORVANE_PLATFORM_VST2_VSTFXSTORE_H
#define CORVANE_PLATFORM_VST2_VSTFXSTORE_H

#include "aeffect.h"

#pragma pack(push, 8)

// Four-character tags, as the big-endian integers the files hold.
enum VstFxStoreMagic
{
    cMagic = 0x43636E4B,           // 'CcnK': every record
    fMagic = 0x4678436B,           // 'FxCk': a program of parameter values
    bankMagic = 0x4678426B,        // 'FxBk': a bank of parameter-value programs
    chunkPresetMagic = 0x46504368, // 'FPCh': a program as an opaque chunk
    chunkBankMagic = 0x46424368    // 'FBCh': a bank as an opaque chunk
};

// One program (.fxp); the params or the chunk run past the end of the record.
struct fxProgram
{
    VstInt32 chunkMagic;
    VstInt32 byteSize; // of the rest of the record, after this field
    VstInt32 fxMagic;
    VstInt32 version;
    VstInt32 fxID;
    VstInt32 fxVersion;
    VstInt32 numParams;
    char prgName[28];

    union
    {
        float params[1];

        struct
        {
            VstInt32 size;
            char chunk[1];
        } data;
    } content;
};

// A bank (.fxb); the programs or the chunk run past the end of the record.
struct fxBank
{
    VstInt32 chunkMagic;
    VstInt32 byteSize;
    VstInt32 fxMagic;
    VstInt32 version;
    VstInt32 fxID;
    VstInt32 fxVersion;
    VstInt32 numPrograms;
    VstInt32 currentProgram; // from version 2 on
    char reserved[124];

    union
    {
        fxProgram programs[1];

        struct
        {
            VstInt32 size;
            char chunk[1];
        } data;
    } content;
};

#pragma pack(pop)

#endif
