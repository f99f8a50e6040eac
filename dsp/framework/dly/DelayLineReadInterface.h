#pragma once

namespace mfx::dsp::dly
{

class DelayLineReadInterface
{
public:
    DelayLineReadInterface() = default;
    DelayLineReadInterface(const DelayLineReadInterface&) = default;
    DelayLineReadInterface(DelayLineReadInterface&&) = default;
    virtual ~DelayLineReadInterface() = default;
    DelayLineReadInterface& operator=(const DelayLineReadInterface&) = default;
    DelayLineReadInterface& operator=(DelayLineReadInterface&&) = default;

    virtual double getSampleFreq() const = 0;
    virtual int getOvrsplL2() const = 0;
    virtual double getMinDelayTime() const = 0;
    virtual double getMaxDelayTime() const = 0;
    // Samples that can be read in one block at this delay before reaching unwritten ones.
    virtual int estimateMaxBlockLen(double delay) const = 0;
    // Reads nbrSpl samples with the delay (s) moving linearly from delayBeg toward delayEnd;
    // posInBlock is the offset of the first output sample from the write position.
    virtual void readBlock(float dst[], int nbrSpl, double delayBeg, double delayEnd,
                           int posInBlock) const = 0;
    virtual float readSample(float delay) const = 0;
};

} // namespace mfx::dsp::dly
