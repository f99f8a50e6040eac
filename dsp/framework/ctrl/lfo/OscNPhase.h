/*
 * Holds a waveform whose output follows from two counters, a phase and a sub-phase whose integer
 * part picks the current offset. Changes of rate, period or variation recompute the steps at once
 * but leave both counters alone. Call setPhase after them, since it scales the sub-phase by the
 * speed and offset count.
 */
#pragma once

#include "dsp/framework/ctrl/lfo/LfoTools.h"
#include "dsp/framework/ctrl/lfo/OscInterface.h"

namespace mfx::dsp::ctrl::lfo
{

// A sine whose phase jumps through n offsets (n-phase, n = 2 .. 8 from variation 1) or between
// two offsets spaced by variation 1 (biphase); variation 0 sets how fast the offsets change.
// No chaos.
class OscNPhase final : public OscInterface
{
public:
    // Runs update so that the steps are valid before the first tick.
    explicit OscNPhase(bool biphase) : biphase_(biphase) { update(); }

    void setSampleFreq(double fs) override
    {
        sampleFreq_ = fs;
        update();
    }
    void setPeriod(double seconds) override
    {
        period_ = seconds;
        update();
    }
    void setPhase(double phase) override;
    void setChaos(double) override {}
    void setPhaseDistAmt(double amount) override { dist_.setAmount(amount); }
    void setPhaseDistOffset(double offset) override { dist_.offset = offset; }
    void setSign(bool invert) override { sign_ = invert; }
    void setPolarity(bool unipolar) override { unipolar_ = unipolar; }
    void setVariation(int index, double value) override;
    bool isUsingVariation(int index) const override { return index == 0 || index == 1; }
    void tick(int nbrSpl) override;
    double getVal() const override;
    double getPhase() const override { return phase_; }
    void clearBuffers() override {}

private:
    void update();

    double sampleFreq_ = 44100;
    double phase_ = 0;
    double phaseStep_ = 0;
    // Wrapped by tick to stay below n_; setPhase may leave it higher until then.
    double subPhase_ = 0;
    double subStep_ = 0;
    double var0_ = 0;
    double var1_ = 0;
    double period_ = 1;
    double inc_ = 0.5;
    // 2^(8 var0_), the offset changes per period: 1 at variation 0, 16 at 0.5.
    float speed_ = 1;
    int n_ = 2;
    PhaseDist dist_;
    bool sign_ = false;
    bool unipolar_ = false;
    bool biphase_ = false;
};

} // namespace mfx::dsp::ctrl::lfo
