#pragma once

#include "engine/modules/DistortionModule.h"
#include "engine/units/FxBinding.h"

// Type 2, "Distortion". "WS 1" and "WS 2" reach it as the current shapes of the generators they
// are linked to; a display curve that it makes goes into the pending shape of the first one,
// traded for the storage that was there. "P7" and "P8" are not passed.
struct DistortionBinding : FxBinding
{
    template <class T> static T* create(int32_t, double rate, CurveTable* curves)
    {
        return new T(rate, curves);
    }

    template <class T> static double process(T& distortion, FxBlockCall& b)
    {
        using namespace fxbind;
        Shape* made = distortion.process(
            b.left, b.right, FX_ARRAY(b, 0), FX_ARRAY(b, 1), FX_ARRAY(b, 2), b.in.firstCurve,
            b.in.secondCurve, switchOf(b.p[5]), int32_t(64 - choiceOf(b.p[6], 63)), valueOf(b.p[7]),
            valueOf(b.p[8]), valueOf(b.p[9]), switchOf(b.p[10]), FX_ARRAY(b, 13), switchOf(b.p[14]),
            b.count);
        if (made != nullptr && b.in.displayTarget != nullptr)
            distortion.handOverDisplay(*b.in.displayTarget);
        b.madeCurve = made;
        return 0.0;
    }
};
