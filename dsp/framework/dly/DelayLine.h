#pragma once

#include "dsp/framework/dly/DelayBuffer.h"
#include "dsp/framework/dly/DelayLineReadInterface.h"
#include "dsp/framework/dly/FixedPoint.h"
#include "dsp/framework/dly/InterpolatorInterface.h"

namespace mfx::dsp::dly
{

// Fractional delay line on a power-of-two ring. Configure (interpolator, rate, maximum delay, in
// any order) in reset; push and read on the audio thread. Callers keep delays between
// getMinDelayTime() and getMaxDelayTime().
class DelayLine final : public DelayLineReadInterface
{
public:
    DelayLine();

    void setSampleFreq(double sampleFreq);
    void setMaxDelayTime(double maxDelay);
    // Not owned; must outlive the line.
    void setInterpolator(InterpolatorInterface& interp);
    void pushBlock(const float src[], int nbrSpl);
    // Silence in every cell, guards included, and the write position back at 0.
    void clearBuffers();

    double getSampleFreq() const override { return sampleFreq_; }
    int getOvrsplL2() const override { return ovrsplL2_; }
    double getMinDelayTime() const override { return minDelay_; }
    double getMaxDelayTime() const override { return maxDelay_; }
    int estimateMaxBlockLen(double delay) const override;
    void readBlock(float dst[], int nbrSpl, double delayBeg, double delayEnd,
                   int posInBlock) const override;
    float readSample(float delay) const override;

    // For owners and tests that look at the ring itself.
    const DelayBuffer& getBuffer() const { return buffer_; }
    int getWritePos() const { return writePos_; }

private:
    void applyWrapRule();
    void updateMinDelay();

    InterpolatorInterface* interpolator_ = nullptr;
    int impulseLen_ = 1;
    Fix32 groupDelay_ = 0;
    DelayBuffer buffer_;
    int writePos_ = 0;
    int ovrsplL2_ = 0;
    double sampleFreq_ = 44100;
    double minDelay_ = 0;
    double maxDelay_ = 0;
};

} // namespace mfx::dsp::dly
