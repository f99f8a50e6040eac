#pragma once

#include "engine/modules/VolumeModule.h"
#include "engine/units/FxBinding.h"
#include "engine/units/FxServices.h"
#include "plugin/commands/CommandIds.h"

// Type 6, "Volume". Skipped in the node's idle pass (no channels), while the two processor
// fields it writes follow its switches in every block. A take that the desktop refused is
// reported to the editor, with where it went.
struct VolumeBinding : FxBinding
{
    template <class T> static void attach(T& volume, const FxServices& services)
    {
        volume.setServices(services.exports);
    }

    template <class T> static double process(T& volume, FxBlockCall& b)
    {
        using namespace fxbind;
        const FxParamBlock* p = b.p;
        if (b.left != nullptr)
            volume.process(b.left, b.right, *b.in.transport, b.in.offset, FX_ARRAY(b, 0),
                           FX_ARRAY(b, 1), FX_ARRAY(b, 3), switchOf(p[6]), switchOf(p[7]),
                           switchOf(p[2]), b.in.dryLeft, b.in.dryRight, switchOf(p[4]), b.count);
        // "Main D/W" hands the host transport to "SYNC"; "WET REC" shows the record indicator.
        if (switchOf(p[2]) && b.in.followHostTransport != nullptr)
            *b.in.followHostTransport = switchOf(p[5]);
        if (switchOf(p[6]) && b.in.recordIndicator != nullptr)
            *b.in.recordIndicator = volume.getRecordIndicator();
        if (const int report = volume.takeFailureReport();
            report != WR_Export_Class::takeOnDesktop && b.in.reply != nullptr)
        {
            *b.in.reply = ReplyId::presetFolderMissing;
            if (b.in.replyArgument != nullptr)
                *b.in.replyArgument = report == WR_Export_Class::takeInFallbackFolder
                                          ? ReplyId::exportWrittenToFallback
                                          : ReplyId::exportNotWritten;
        }
        return 0.0;
    }
};
