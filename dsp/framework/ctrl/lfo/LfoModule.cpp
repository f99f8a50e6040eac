/*
 * Runs one low-frequency oscillator and shapes its output: the raw waveform passes through an
 * optional sample-and-hold, then an optional smoother, and getVal reads the last stage that is on.
 * The module keeps its own copy of every setting, so that a waveform newly built in the same
 * storage can be given them all. Callers configure it, then advance it with tick and read it with
 * getVal, which changes nothing.
 */
#include "dsp/framework/ctrl/lfo/LfoModule.h"

#include "dsp/framework/ctrl/lfo/LfoTools.h"
#include "dsp/framework/ctrl/lfo/OscNPhase.h"
#include "dsp/framework/ctrl/lfo/OscNoiseFlt.h"
#include "dsp/framework/ctrl/lfo/OscPhased.h"
#include "dsp/framework/fstb/Math.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace mfx::dsp::ctrl::lfo
{
namespace
{

// The 16 is the alignment that storage_ is declared with, so both limits must change together.
template <class T> constexpr bool fits(std::size_t size)
{
    return sizeof(T) <= size && alignof(T) <= 16;
}

} // namespace

LfoModule::LfoModule()
{
    // A waveform added to buildOsc belongs in this list too, since placement new does not check
    // the room.
    static_assert(fits<OscSine>(storageSize) && fits<OscTri>(storageSize) &&
                      fits<OscSquare>(storageSize) && fits<OscSaw>(storageSize) &&
                      fits<OscParabola>(storageSize) && fits<OscNPhase>(storageSize) &&
                      fits<OscVariSlope>(storageSize) && fits<OscNoiseFlt<1>>(storageSize) &&
                      fits<OscNoiseFlt<2>>(storageSize),
                  "oscillator storage too small");
    buildOsc(Type_SINE);
    osc_->setSampleFreq(sampleFreq_);
    sendSettings();
    osc_->setPhase(0);
    heldVal_ = osc_->getVal();
}

LfoModule::~LfoModule()
{
    destroyOsc();
}

// Builds over whatever storage_ holds, so a previous oscillator must have gone through destroyOsc
// first. The new one has its default settings until sendSettings runs.
void LfoModule::buildOsc(int type)
{
    void* mem = storage_;
    switch (type)
    {
    case Type_TRIANGLE:
        osc_ = new (mem) OscTri;
        break;
    case Type_SQUARE:
        osc_ = new (mem) OscSquare;
        break;
    case Type_SAW:
        osc_ = new (mem) OscSaw;
        break;
    case Type_PARABOLA:
        osc_ = new (mem) OscParabola;
        break;
    case Type_N_PHASE:
        osc_ = new (mem) OscNPhase(false);
        break;
    case Type_BIPHASE:
        osc_ = new (mem) OscNPhase(true);
        break;
    case Type_VARISLOPE:
        osc_ = new (mem) OscVariSlope;
        break;
    case Type_NOISE_FLT1:
        osc_ = new (mem) OscNoiseFlt<1>;
        break;
    case Type_NOISE_FLT2:
        osc_ = new (mem) OscNoiseFlt<2>;
        break;
    case Type_SINE:
    default:
        osc_ = new (mem) OscSine;
        break;
    }
    type_ = type;
}

void LfoModule::destroyOsc()
{
    // The object lives in storage_, so only its destructor is run; a delete would try to free
    // memory inside the module.
    if (osc_ != nullptr)
        osc_->~OscInterface();
    osc_ = nullptr;
}

void LfoModule::sendSettings()
{
    osc_->setPeriod(period_);
    updateSmooth();
    updateSnh();
    osc_->setChaos(chaos_);
    osc_->setPhaseDistAmt(phaseDistAmt_);
    osc_->setPhaseDistOffset(phaseDistOfs_);
    osc_->setSign(sign_);
    osc_->setPolarity(polarity_);
    osc_->setVariation(0, variation_[0]);
    osc_->setVariation(1, variation_[1]);
}

void LfoModule::setType(int type)
{
    type = std::clamp(type, 0, int(Type_NBR_ELT) - 1);
    if (type == type_)
        return;
    // The phase has to be read before the old oscillator is destroyed. It is set again only after
    // the settings, because OscNPhase derives its sub-phase from the speed and offset count in
    // force. The held value comes last, so that it belongs to the new waveform at that phase.
    const double phase = osc_->getPhase();
    destroyOsc();
    buildOsc(type);
    osc_->setSampleFreq(sampleFreq_);
    sendSettings();
    osc_->setPhase(phase);
    snhPos_ = phase;
    heldVal_ = osc_->getVal();
}

void LfoModule::setSampleFreq(double fs)
{
    sampleFreq_ = fs;
    osc_->setSampleFreq(fs);
    updateSnh();
    updateSmooth();
}

void LfoModule::setPeriod(double seconds)
{
    period_ = seconds;
    osc_->setPeriod(seconds);
    updateSmooth();
    updateSnh();
}

void LfoModule::setPhase(double phase)
{
    osc_->setPhase(phase);
    snhPos_ = phase;
    heldVal_ = osc_->getVal();
}

// Like the other setters, this stores the value as well as passing it on; otherwise the next type
// change would lose it.
void LfoModule::setChaos(double amount)
{
    chaos_ = amount;
    osc_->setChaos(amount);
}

void LfoModule::setPhaseDistAmt(double amount)
{
    phaseDistAmt_ = amount;
    osc_->setPhaseDistAmt(amount);
}

void LfoModule::setPhaseDistOffset(double offset)
{
    phaseDistOfs_ = offset;
    osc_->setPhaseDistOffset(offset);
}

void LfoModule::setSign(bool invert)
{
    sign_ = invert;
    osc_->setSign(invert);
}

void LfoModule::setPolarity(bool unipolar)
{
    polarity_ = unipolar;
    osc_->setPolarity(unipolar);
}

void LfoModule::setVariation(int index, double value)
{
    if (index < 0 || index > 1)
        return;
    variation_[index] = value;
    osc_->setVariation(index, value);
}

void LfoModule::setSnh(double amount)
{
    snhAmount_ = amount;
    updateSnh();
}

void LfoModule::setSmooth(double amount)
{
    smoothAmount_ = amount;
    updateSmooth();
}

bool LfoModule::isUsingVariation(int index) const
{
    return osc_->isUsingVariation(index);
}

void LfoModule::updateSnh()
{
    if (snhAmount_ <= 0.000001)
    {
        snhOn_ = false;
        snhStep_ = 0;
        return;
    }
    if (!snhOn_)
        heldVal_ = osc_->getVal();
    // The step is the fraction of a hold interval per sample: amount 0.25 with a 1 s period at
    // 44100 Hz gives 1/11025, a hold every 11025 samples.
    snhStep_ = 1 / (snhAmount_ * period_ * sampleFreq_);
    snhOn_ = true;
}

void LfoModule::updateSmooth()
{
    if (smoothAmount_ <= 0)
    {
        smoothOn_ = false;
        smoothCoef_ = 0;
        return;
    }
    if (!smoothOn_)
    {
        // When smoothing is switched on, all three stages start at the present output, so the
        // value does not glide in from an old state.
        const double cur = snhOn_ ? heldVal_ : osc_->getVal();
        smooth_[0] = smooth_[1] = smooth_[2] = cur;
    }
    // The per-sample decay of each stage. At 44100 Hz, a 1 s period and amount 0.1 the divisor is
    // 1890.1 and the coefficient about 0.998. The 0.1 keeps the divisor above zero for tiny
    // amounts.
    smoothCoef_ = fastExp2(float(-5.75 / (sampleFreq_ * smoothAmount_ * period_ * 3 / 7 + 0.1)));
    smoothOn_ = true;
}

void LfoModule::tick(int nbrSpl)
{
    if (snhOn_)
    {
        // With a step of 1/64, a position of 60/64 and 10 samples, x is 70/64: the first part
        // takes 4 samples and ends on the hold, the second takes the other 6. If several holds
        // fall into one call, floor(x) selects the last of them and the earlier ones are skipped.
        const double x = nbrSpl * snhStep_ + snhPos_;
        if (x >= 1)
        {
            // Split at the hold instant so that the held value is taken there.
            int first = int(std::ceil((std::floor(x) - snhPos_) / snhStep_));
            first = std::clamp(first, 1, nbrSpl);
            tickPart(first);
            if (first < nbrSpl)
                tickPart(nbrSpl - first);
            return;
        }
    }
    tickPart(nbrSpl);
}

// The order matters: the oscillator moves first, the smoother then follows the value held during
// this part, and a hold due at its end is taken last, so it reaches the smoother with the next
// part.
void LfoModule::tickPart(int nbrSpl)
{
    osc_->tick(nbrSpl);
    if (smoothOn_)
    {
        const double in = snhOn_ ? heldVal_ : osc_->getVal();
        // Raising the coefficient to the block length makes the first stage land where
        // single-sample steps towards a constant input would.
        const double g = 1 - double(fstb::powInt(smoothCoef_, nbrSpl));
        smooth_[0] += (in - smooth_[0]) * g;
        smooth_[1] += (smooth_[0] - smooth_[1]) * g;
        smooth_[2] += (smooth_[1] - smooth_[2]) * g;
    }
    if (snhOn_)
    {
        snhPos_ += snhStep_ * nbrSpl;
        if (snhPos_ >= 1)
        {
            snhPos_ -= std::floor(snhPos_);
            heldVal_ = osc_->getVal();
        }
    }
}

double LfoModule::getVal() const
{
    if (smoothOn_)
        return smooth_[2];
    if (snhOn_)
        return heldVal_;
    return osc_->getVal();
}

double LfoModule::getPhase() const
{
    return osc_->getPhase();
}

void LfoModule::clearBuffers()
{
    osc_->clearBuffers();
    // Read after the oscillator's own clear, so that the hold and the smoother restart from its
    // cleared output.
    heldVal_ = osc_->getVal();
    smooth_[0] = smooth_[1] = smooth_[2] = heldVal_;
    snhPos_ = 0;
}

int LfoModule::typeFromWaveformLabel(int label)
{
    // The list order is not the enum order: label 5 is the biphase and 6 the n-phase, and label 8
    // gives the two-stage noise.
    static const int types[] = {Type_SINE,    Type_TRIANGLE,  Type_SQUARE,
                                Type_SAW,     Type_PARABOLA,  Type_BIPHASE,
                                Type_N_PHASE, Type_VARISLOPE, Type_NOISE_FLT2};
    if (label < 0 || label >= int(sizeof(types) / sizeof(types[0])))
        return Type_SINE;
    return types[label];
}

} // namespace mfx::dsp::ctrl::lfo
