#pragma once

#include "dsp/framework/ctrl/lfo/LfoTools.h"
#include "dsp/framework/ctrl/lfo/OscInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mfx::dsp::ctrl::lfo
{

// Random disturbances of the phase: every two thirds of a period (after the previous one ended)
// a bump of 0.25 to 4 periods either pushes the phase away and back, or steps it by one whole
// cycle. The share of whole-cycle steps grows with the amount.
class PhaseChaos
{
public:
    void setTiming(double sampleFreq, double period)
    {
        fsPeriod_ = sampleFreq * period;
        segPos_ = 0;
        segLen_ = int(std::lround(float(2.0 / 3.0) * float(fsPeriod_)));
        if (segLen_ < 1)
            segLen_ = 1;
    }

    void setAmount(double c)
    {
        amount_ = int(std::floor(256 * c));
        if (amount_ > 256)
            amount_ = 256;
        if (amount_ <= 0)
            endBump();
    }

    bool isOn() const { return amount_ > 0; }
    double getOffset() const { return offset_; }

    void tick(int nbrSpl)
    {
        if (amount_ <= 0)
            return;
        int rest = nbrSpl;
        if (!inBump_)
        {
            const int need = segLen_ - segPos_;
            if (rest < need)
            {
                segPos_ += rest;
                return;
            }
            rest -= need;
            startBump();
        }
        bumpPos_ += bumpStep_ * double(rest);
        if (bumpPos_ > 1)
        {
            endBump();
            return;
        }
        const double x = bumpPos_;
        const double x2 = x * x;
        double o = (shape_ == 0) ? bumpAmp_ * (1 - x2) * (1 - x2) : (3 - x2) * x * 0.25 + 0.5;
        offset_ = negated_ ? -o : o;
    }

    void clear()
    {
        endBump();
        bumpPos_ = 0;
        bumpStep_ = 0;
        bumpAmp_ = 1;
        rnd_ = 1;
    }

private:
    void startBump()
    {
        segPos_ = 0;
        bumpPos_ = -1;
        const double u = double(nextRandom(rnd_)) * (1.0 / 2147483648.0);
        const double m = ((2.1875 * u + 1.25) * u + 0.3125) * u + 0.25;
        bumpStep_ = 2 / (fsPeriod_ * m);
        shape_ = ((nextRandom(rnd_) & 0xFF) < amount_) ? 1 : 0;
        if (shape_ == 0)
        {
            const double a = double(nextRandom(rnd_)) * (1.0 / 2147483648.0);
            bumpAmp_ = a * a;
        }
        if (m < 1 && shape_ == 1)
            negated_ = false;
        else
            negated_ = (nextRandom(rnd_) & 1) != 0;
        inBump_ = true;
        offset_ = 0;
    }

    void endBump()
    {
        offset_ = 0;
        inBump_ = false;
        segPos_ = 0;
    }

    int segLen_ = 256;
    int segPos_ = 0;
    double bumpPos_ = 0;
    double bumpStep_ = 0;
    double offset_ = 0;
    double bumpAmp_ = 1;
    int amount_ = 0;
    double fsPeriod_ = 44100;
    std::int32_t rnd_ = 1;
    int shape_ = 0;
    bool negated_ = false;
    bool inBump_ = false;
};

// Common part of the oscillators driven by one phase: chaos, phase distortion, sign, polarity.
// Derived supplies float shape(double p) const, the bipolar waveform.
template <class Derived> class OscPhased : public OscInterface
{
public:
    OscPhased() { chaos_.setTiming(gen_.sampleFreq, gen_.period); }

    void setSampleFreq(double fs) override
    {
        gen_.setSampleFreq(fs);
        chaos_.setTiming(gen_.sampleFreq, gen_.period);
    }
    void setPeriod(double seconds) override
    {
        gen_.setPeriod(seconds);
        chaos_.setTiming(gen_.sampleFreq, gen_.period);
    }
    void setPhase(double phase) override { gen_.phase = phase; }
    void setChaos(double amount) override { chaos_.setAmount(amount); }
    void setPhaseDistAmt(double amount) override { dist_.setAmount(amount); }
    void setPhaseDistOffset(double offset) override { dist_.offset = offset; }
    void setSign(bool invert) override { sign_ = invert; }
    void setPolarity(bool unipolar) override { unipolar_ = unipolar; }
    void setVariation(int, double) override {}
    bool isUsingVariation(int) const override { return false; }
    void tick(int nbrSpl) override
    {
        gen_.tick(nbrSpl);
        chaos_.tick(nbrSpl);
    }
    double getVal() const override
    {
        double v = double(static_cast<const Derived*>(this)->shape(dist_.apply(getPhase())));
        if (sign_)
            v = -v;
        if (unipolar_)
            v = (v + 1) * 0.5;
        return v;
    }
    double getPhase() const override
    {
        if (!chaos_.isOn())
            return gen_.phase;
        double p = gen_.phase + chaos_.getOffset();
        p -= std::floor(p);
        return p;
    }
    void clearBuffers() override { chaos_.clear(); }

protected:
    PhaseChaos chaos_;
    PhaseGen gen_;
    PhaseDist dist_;
    bool sign_ = false;
    bool unipolar_ = false;
};

class OscSine final : public OscPhased<OscSine>
{
public:
    float shape(double p) const { return parabolicSine(float(p)); }
};

class OscTri final : public OscPhased<OscTri>
{
public:
    float shape(double p) const { return float(1 - 4 * std::fabs(p - 0.5)); }
};

class OscSquare final : public OscPhased<OscSquare>
{
public:
    float shape(double p) const { return (p < 0.5) ? -1.0f : 1.0f; }
};

class OscSaw final : public OscPhased<OscSaw>
{
public:
    float shape(double p) const { return float(2 * p - 1); }
};

class OscParabola final : public OscPhased<OscParabola>
{
public:
    float shape(double p) const
    {
        const float b = float(2 * p - 1);
        return 1 - 2 * b * b;
    }
};

// Falls from 1 to 2 w1 - 1 until the peak position w0, then rises from -1 to 1 - 2 w1:
// w0 = 0 a rising saw, w0 = 0.5 with w1 = 0 a triangle from its top, w1 = 1 a square.
class OscVariSlope final : public OscPhased<OscVariSlope>
{
public:
    void setVariation(int index, double value) override
    {
        if (index == 0)
            peak_ = value;
        else if (index == 1)
            flat_ = value;
        const double h = 2 * (1 - flat_);
        fall_ = h / std::max(peak_, 1e-9);
        rise_ = h / std::max(1 - peak_, 1e-9);
    }
    bool isUsingVariation(int index) const override { return index == 0 || index == 1; }
    float shape(double p) const
    {
        return float((p < peak_) ? 1 - p * fall_ : rise_ * (p - peak_) - 1);
    }

private:
    double peak_ = 0;
    double flat_ = 0;
    double fall_ = 2 / 1e-9;
    double rise_ = 2;
};

} // namespace mfx::dsp::ctrl::lfo
