#include "dsp/framework/dly/DelayLine.h"

#include "dsp/framework/mix/MixTable.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx::dsp::dly
{

DelayLine::DelayLine()
{
    mix::MixTable::ensureScalar();
}

void DelayLine::setSampleFreq(double sampleFreq)
{
    assert(sampleFreq > 0);
    sampleFreq_ = sampleFreq;
    buffer_.sampleFreq = sampleFreq;
    ovrsplL2_ = 0;
    buffer_.updateSize();
    if (interpolator_ != nullptr)
    {
        interpolator_->setOvrspl(ovrsplL2_);
        updateMinDelay();
    }
    applyWrapRule();
}

void DelayLine::setMaxDelayTime(double maxDelay)
{
    maxDelay_ = maxDelay;
    buffer_.maxDelay = maxDelay;
    buffer_.updateSize();
    applyWrapRule();
}

void DelayLine::setInterpolator(InterpolatorInterface& interp)
{
    interpolator_ = &interp;
    interp.setOvrspl(ovrsplL2_);
    impulseLen_ = interp.getImpulseLen();
    groupDelay_ = interp.getGroupDelay();
    buffer_.frontGuard = 0;
    buffer_.data = nullptr;
    buffer_.length = 0;
    buffer_.mask = 0;
    buffer_.backGuard = impulseLen_;
    buffer_.extra = impulseLen_;
    buffer_.updateSize();
    applyWrapRule();
    updateMinDelay();
    interp.setNbrChn(1);
}

void DelayLine::updateMinDelay()
{
    minDelay_ = (double(impulseLen_) - fixToDouble(groupDelay_) + 1.0) / sampleFreq_;
}

void DelayLine::applyWrapRule()
{
    if (sampleFreq_ > 0 && buffer_.maxDelay > 0 && maxDelay_ >= minDelay_)
        writePos_ &= buffer_.mask;
}

void DelayLine::pushBlock(const float src[], int nbrSpl)
{
    assert(buffer_.data != nullptr);
    const int len = buffer_.length;
    const int guard = buffer_.backGuard;
    float* data = buffer_.data;
    while (nbrSpl > 0)
    {
        const int chunk = std::min(len - writePos_, nbrSpl);
        mix::MixTable::gen.copy1Chn(data + writePos_, src, chunk);
        // The back guard mirrors the ring's start so that taps never need a wrap test.
        if (writePos_ < guard)
            mix::MixTable::gen.copy1Chn(data + writePos_ + len, src,
                                        std::min(chunk, guard - writePos_));
        writePos_ = (writePos_ + chunk) & buffer_.mask;
        src += chunk;
        nbrSpl -= chunk;
    }
}

void DelayLine::clearBuffers()
{
    std::fill(buffer_.storage.begin(), buffer_.storage.end(), 0.0f);
    writePos_ = 0;
}

int DelayLine::estimateMaxBlockLen(double delay) const
{
    const double d = delay * sampleFreq_;
    return int(std::floor(float(d - (double(impulseLen_) - fixToDouble(groupDelay_)))));
}

void DelayLine::readBlock(float dst[], int nbrSpl, double delayBeg, double delayEnd,
                          int posInBlock) const
{
    assert(nbrSpl > 0);
    assert(interpolator_ != nullptr && buffer_.data != nullptr);
    const double dBeg = delayBeg * sampleFreq_;
    const double dEnd = delayEnd * sampleFreq_;
    const Fix32 rate = (fixOne >> ovrsplL2_) + fixFromDouble((dBeg - dEnd) / double(nbrSpl));
    Fix32 pos = fixFromInt(writePos_) + (fixFromInt(posInBlock) >> ovrsplL2_) -
                fixFromDouble(dBeg) - groupDelay_;
    pos = fixMaskInt(pos, buffer_.mask);

    float* const dstArr[1] = {dst};
    const float* const srcArr[1] = {buffer_.data};
    const int srcEnd = buffer_.length + buffer_.backGuard;
    int done = 0;
    while (done < nbrSpl)
    {
        const int n =
            interpolator_->interpolateBlock(dstArr, srcArr, done, pos, nbrSpl, 0, srcEnd, rate, 0);
        done += n;
        pos = fixMaskInt(pos + rate * n, buffer_.mask);
    }
}

float DelayLine::readSample(float delay) const
{
    float v = 0;
    readBlock(&v, 1, delay, delay, 0);
    return v;
}

} // namespace mfx::dsp::dly
