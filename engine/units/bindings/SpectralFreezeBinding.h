#pragma once

#include "dsp/freeze/sfreeze/SpectralFreeze.h"
#include "engine/units/bindings/AdapterBindings.h"

// Type 89, "WOX Spectral Freeze": the adapter with the band display. The unit cuts each block
// where a slot's freeze parameter rises through 0.5, so that the request reaches the effect at
// that sample; "CRY RAD" is handed on as the single value at the start of each piece, and a
// stopped transport switches the effect off unless "On" moves within the block.
struct SpectralFreezeBinding : FxAdapterBinding<mfx::pi::sfreeze::SpectralFreeze>
{
    using Effect = mfx::pi::sfreeze::SpectralFreeze;
    static constexpr int32_t radius = 13;
    static constexpr int32_t dryWet = 14;
    static constexpr int32_t on = 15;
    static constexpr int32_t maxSplits = 130; // 0, the count and 32 rises of each freeze

    template <class T> static T* create(int32_t type, double rate, CurveTable*)
    {
        FxEffectHooks hooks = fxbind::hooksOf<Effect>();
        hooks.bands = [](mfx::piapi::PluginInterface& effect, float* out32, bool& frozen)
        { return static_cast<Effect&>(effect).getSpectrumBands(out32, frozen); };
        hooks.firstSlotFrozen = [](const mfx::piapi::PluginInterface& effect)
        { return static_cast<const Effect&>(effect).isFirstSlotActive(); };
        return new T(rate, fxAdapterTraits(type), &fxbind::makeEffect<Effect>, hooks);
    }

    template <class T> static bool spectrumBands(T& adapter, float* out, bool& frozen)
    {
        return adapter.getSpectrumBands(out, frozen);
    }

    template <class T> static double process(T& adapter, FxBlockCall& b)
    {
        const FxParamBlock* p = b.p;
        if (!b.in.playing)
            p[on].values[0] = 0.0f;

        if (b.count <= 1)
        {
            runPiece(adapter, b, 0, b.count);
            return 0.0;
        }
        int32_t splits[maxSplits];
        int32_t n = 0;
        splits[n++] = 0;
        for (int k = 0; k < 8; k += 2) // "1 frz" to "4 frz"
        {
            const FxParamBlock& f = p[k];
            if (f.varies == 0 || !(f.values[0] < 0.5f) || !(f.values[b.count - 1] >= 0.5f))
                continue;
            for (int32_t i = 1; i < b.count && n < maxSplits - 1; ++i)
                if (f.values[i - 1] < 0.5f && f.values[i] >= 0.5f)
                    splits[n++] = i;
        }
        splits[n++] = b.count;
        if (n == 2)
        {
            runPiece(adapter, b, 0, b.count);
            return 0.0;
        }
        for (int32_t i = 1; i < n; ++i) // insertion sort: a handful of points
        {
            const int32_t v = splits[i];
            int32_t j = i - 1;
            while (j >= 0 && splits[j] > v)
            {
                splits[j + 1] = splits[j];
                --j;
            }
            splits[j + 1] = v;
        }
        for (int32_t i = 0; i + 1 < n; ++i)
            if (splits[i + 1] > splits[i])
                runPiece(adapter, b, splits[i], splits[i + 1] - splits[i]);
        return 0.0;
    }

private:
    // The parameter blocks advanced to the piece that starts at sample start.
    template <class T>
    static void runPiece(T& adapter, const FxBlockCall& b, int32_t start, int32_t count)
    {
        const FxParamBlock* p = b.p;
        FxParamBlock piece[radius + 1];
        for (int32_t i = 0; i < radius; ++i)
            piece[i] = {p[i].values + (p[i].varies != 0 ? start : 0), p[i].varies};
        piece[radius] = {p[radius].values + (p[radius].varies != 0 ? start : 0), 0};
        const FxParamBlock mix{p[dryWet].values + (p[dryWet].varies != 0 ? start : 0),
                               p[dryWet].varies};
        const float onValue = p[on].varies != 0 ? p[on].values[start] : p[on].values[0];
        adapter.process(b.left + start, b.right + start, piece, radius + 1, mix, onValue > 0.5f,
                        count);
    }
};
