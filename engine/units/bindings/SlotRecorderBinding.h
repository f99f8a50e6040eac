#pragma once

#include "engine/modules/YrxSlotRecorder.h"
#include "engine/units/FxBinding.h"
#include "engine/units/FxServices.h"
#include "plugin/commands/CommandIds.h"

// Type 13, "YRX2", the slot recorder, on the processor's worker. "META Meter" is not passed. An
// export that failed (or a tape that could not be made) is reported to the editor.
struct SlotRecorderBinding : FxBinding
{
    template <class T> static void attach(T& recorder, const FxServices& services)
    {
        recorder.setServices(services.worker, services.exports);
    }

    template <class T> static double process(T& slotRecorder, FxBlockCall& b)
    {
        using namespace fxbind;
        const FxParamBlock* p = b.p;
        // "Reset All" to "LOOP 2 BAR" are switches 5 to 23; "Record Slots" is on unless exactly 0.
        slotRecorder.process(
            b.left, b.right, switchOf(p[0]), switchOf(p[1]), valueOf(p[2]), valueOf(p[3]),
            valueOf(p[4]), switchOf(p[5]), switchOf(p[6]), switchOf(p[7]), switchOf(p[8]),
            switchOf(p[9]), switchOf(p[10]), switchOf(p[11]), switchOf(p[12]), switchOf(p[13]),
            switchOf(p[14]), switchOf(p[15]), switchOf(p[16]), switchOf(p[17]), switchOf(p[18]),
            switchOf(p[19]), switchOf(p[20]), switchOf(p[21]), switchOf(p[22]), switchOf(p[23]),
            p[24].values[0] != 0.0f, FX_ARRAY(b, 26), switchOf(p[27]), b.count);
        if (slotRecorder.takeFailureReport() && b.in.reply != nullptr)
            *b.in.reply = ReplyId::presetFolderMissing;
        return 0.0;
    }
};
