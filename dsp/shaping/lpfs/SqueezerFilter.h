#pragma once

#include "dsp/framework/fstb/SingleObj.h"
#include "dsp/framework/iir/Downsampler4xSimd.h"
#include "dsp/framework/iir/Upsampler4xSimd.h"
#include "dsp/framework/iir/Sections.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::lpfs
{

// One channel of the filter squeezer: its 4x resamplers and one filter record per foldback type.
// A record is a resonant four-pole low-pass of bilinear one-poles whose resonance path is
// saturated asymmetrically and blended toward a coarsened copy of itself; the "Hard" and "Soft"
// records also fold their third stage back above a threshold. Only the record of the current
// type runs; the others keep their memory frozen.
class SqueezerFilter
{
public:
    using Upsampler = dsp::iir::Upsampler4xSimd<3, 8>;
    using Downsampler = dsp::iir::Downsampler4xSimd<3, 8>;

    enum Fold : int
    {
        Fold_HARD = 0,
        Fold_SOFT,
        Fold_NONE,
        nbrFolds
    };

    struct Record
    {
        float y1 = 0, y2 = 0, y3 = 0, y4 = 0;
        float prevIn = 0; // the stage-1 input of the previous sample
        float R = 0;      // resonance gain
        float P = 0;      // one-pole feedback coefficient (f - 1) / (f + 1)
        float G = 0;      // one-pole input coefficient f / (1 + f)
        float a = 1.25f, invA = 0.8f, twoA = 2.5f; // fold threshold ("Hard", "Soft")
        float targetGain = 1;
        float curGain = 1;
        float gainSmooth = 1.0f / 256;
        float step = 1, invStep = 1; // quantisation of the resonance signal
        float amount = 0;            // blend from the exact to the quantised signal
        float rate = 44100, freq = 1000, reso = 0, color = 0;

        Record();

        void computeCoefs(float sampleRate, float frequency, float resonance);
        // "Freq" and "Reso", "Color": the stored values and what follows from them; the fold
        // threshold only where the record folds.
        void setFreqReso(float frequency, float resonance, bool folds);
        void setColor(float c, bool folds);
        void clearBuffers();

        // The resonance signal fed back from the last stage's previous output.
        float feedback(float y) const
        {
            const float u = std::clamp(y + 0.125f, -1.0f, 1.0f);
            const float s = (std::fabs(u) - u * u) * u + u;
            const float fb = (s - 0.138671875f) * R; // 0.138671875: s(0.125), so 0 stays 0
            const float q = std::trunc(fb * invStep) * step;
            return (q - fb) * amount + fb;
        }

        void processHardFold(float buf[], int n);
        void processSoftFold(float buf[], int n);
        void processNoFold(float buf[], int n);

    private:
        void updateThreshold(bool folds);
        template <int F> void process(float buf[], int n);
    };

    static float foldHard(float y, float a) { return std::fabs(y) > a ? -y : y; }
    // Reaches -y continuously as |y| approaches a.
    static float foldSoft(float y, float a, float invA, float twoA)
    {
        if (std::fabs(y) > a)
            return -y;
        const float g = y * invA;
        const float g2 = g * g;
        const float g4 = g2 * g2;
        return (1 - g4 * g4) * twoA * g - y;
    }
    // y on [-1, 1], bent back beyond.
    static float limit(float y)
    {
        const float c = std::clamp(y, -1.0f, 1.0f);
        return y + 0.5f * std::fabs(c - y) * (c - y);
    }

    SqueezerFilter();
    SqueezerFilter(const SqueezerFilter&) = delete;
    SqueezerFilter& operator=(const SqueezerFilter&) = delete;

    fstb::SingleObj<Upsampler> upspl;
    fstb::SingleObj<Downsampler> dwspl;
    // The saturation and the folds bend the two half-waves apart: DC, which goes after them.
    dsp::iir::OnePoleHpf dcBlocker;
    Record rec[nbrFolds];
};

} // namespace mfx::pi::lpfs
