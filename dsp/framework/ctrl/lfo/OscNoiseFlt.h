#pragma once

#include "dsp/framework/ctrl/lfo/LfoTools.h"
#include "dsp/framework/ctrl/lfo/OscInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mfx::dsp::ctrl::lfo
{

// Random steps drawn at a fixed rate (about 700 Hz) through N one-pole low-passes whose cutoff
// follows the period; the gain keeps the level roughly independent of the cutoff. Always
// bipolar; chaos, phase distortion, sign, polarity and variations have no effect.
template <int N> class OscNoiseFlt final : public OscInterface
{
    static_assert(N == 1 || N == 2, "one or two filter stages");

public:
    OscNoiseFlt() { setSampleFreq(44100); }

    void setSampleFreq(double fs) override
    {
        gen_.sampleFreq = fs;
        const int l2 = std::max(0, int(std::lround(std::log2(fs) - 9.5)));
        interval_ = 1 << l2;
        gen_.update();
        updateFilter();
    }
    void setPeriod(double seconds) override
    {
        gen_.setPeriod(seconds);
        updateFilter();
    }
    void setPhase(double phase) override { gen_.phase = phase; }
    void setChaos(double) override {}
    void setPhaseDistAmt(double) override {}
    void setPhaseDistOffset(double) override {}
    void setSign(bool) override {}
    void setPolarity(bool) override {}
    void setVariation(int, double) override {}
    bool isUsingVariation(int) const override { return false; }

    void tick(int nbrSpl) override
    {
        gen_.tick(nbrSpl);
        counter_ += nbrSpl;
        while (counter_ >= interval_)
        {
            counter_ -= interval_;
            const std::int32_t r1 = nextRandom(rnd_);
            const std::int32_t r2 = nextRandom(rnd_);
            constexpr double m = 2147483646.0;
            const double u = (double(r1 - 1) + double(r2 - 1) * m) / (m * m);
            noise_ = (u * (max_ - min_) + min_) * gain_;
            state_[0] += (noise_ - state_[0]) * coef_;
            if (N == 2)
                state_[N - 1] += (state_[0] - state_[N - 1]) * coef_;
        }
    }

    double getVal() const override { return state_[N - 1]; }
    double getPhase() const override { return gen_.phase; }
    void clearBuffers() override
    {
        noise_ = 0;
        for (double& s : state_)
            s = 0;
        counter_ = 0;
        rnd_ = 1;
    }

    int getHoldInterval() const { return interval_; }
    double getGain() const { return gain_; }
    double getCoef() const { return coef_; }

private:
    void updateFilter()
    {
        const double fn = gen_.sampleFreq / interval_;
        const double fc = std::min(0.4375 * fn, 1 / gen_.period);
        // cos(2 pi x) as the sine of a quarter cycle minus x, wrapped into [0, 1).
        double p = 0.25 - fc / fn;
        if (p < 0)
            p += 1;
        const double d = 2 - double(parabolicSine(float(p)));
        coef_ = 1 - (d - std::sqrt(d * d - 1));
        gain_ = std::sqrt(fn / (2 * fc));
    }

    PhaseGen gen_;
    std::int32_t rnd_ = 1;
    double min_ = -1;
    double max_ = 1;
    double gain_ = 1;
    double noise_ = 0;
    double state_[N] = {};
    double coef_ = 0;
    int counter_ = 0;
    int interval_ = 64;
};

} // namespace mfx::dsp::ctrl::lfo
