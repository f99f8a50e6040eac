#pragma once

#include "dsp/freeze/machine/FreezeMachine.h"
#include "engine/units/FxBinding.h"

// Types 16, "Velmar", and 91, "WOX Freeze Machine": one class, two argument lists. The engine's
// block result (0.0: it reports none) would go to the units of the child nodes.

// Velmar holds the per-slot crystalise and comb settings at 0, and hands the per-block context to
// its engine right before it runs (the WOX Freeze Machine does not).
struct VelmarBinding : FxBinding
{
    template <class T> static double process(T& freezeMachine, FxBlockCall& b)
    {
        using namespace fxbind;
        const FxParamBlock* p = b.p;
        freezeMachine.setBlockContext(b.in.blockContext);
        return freezeMachine.process(
            b.left, b.right, FX_ARRAY(b, 0), 0.0f, 0.0f, 0.0f, 0.0f, FX_ARRAY(b, 7), FX_ARRAY(b, 8),
            FX_ARRAY(b, 9), FX_ARRAY(b, 10), valueOf(p[1]), FX_ARRAY(b, 15), valueOf(p[16]), 0.0f,
            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, FX_ARRAY(b, 50),
            switchOf(p[51]), b.count);
    }
};

struct WoxFreezeMachineBinding : FxBinding
{
    template <class T> static double process(T& freezeMachine, FxBlockCall& b)
    {
        using namespace fxbind;
        const FxParamBlock* p = b.p;
        return freezeMachine.process(
            b.left, b.right, FX_ARRAY(b, 0), valueOf(p[4]), valueOf(p[5]), valueOf(p[6]),
            valueOf(p[7]), FX_ARRAY(b, 11), FX_ARRAY(b, 12), FX_ARRAY(b, 13), FX_ARRAY(b, 14),
            valueOf(p[15]), FX_ARRAY(b, 16), valueOf(p[17]), valueOf(p[31]), valueOf(p[32]),
            valueOf(p[33]), valueOf(p[34]), valueOf(p[35]), valueOf(p[36]), valueOf(p[37]),
            valueOf(p[38]), valueOf(p[39]), valueOf(p[40]), valueOf(p[41]), valueOf(p[42]),
            FX_ARRAY(b, 53), switchOf(p[54]), b.count);
    }
};
