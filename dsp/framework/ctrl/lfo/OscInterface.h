/*
 * Lets LfoModule drive any waveform through one pointer and exchange it while running. Settings
 * and phase go in through the setters, tick advances by a number of samples, and getVal reads the
 * current value without advancing.
 */
#pragma once

namespace mfx::dsp::ctrl::lfo
{

// A low-frequency waveform on a phase in [0, 1), advanced a block at a time.
class OscInterface
{
public:
    OscInterface() = default;
    OscInterface(const OscInterface& other) = default;
    OscInterface(OscInterface&& other) = default;
    // Virtual because LfoModule destroys the waveform through a pointer to this base.
    virtual ~OscInterface() = default;
    OscInterface& operator=(const OscInterface& other) = default;
    OscInterface& operator=(OscInterface&& other) = default;

    virtual void setSampleFreq(double fs) = 0;
    virtual void setPeriod(double seconds) = 0;
    virtual void setPhase(double phase) = 0;
    virtual void setChaos(double amount) = 0;
    virtual void setPhaseDistAmt(double amount) = 0;
    virtual void setPhaseDistOffset(double offset) = 0;
    virtual void setSign(bool invert) = 0;
    virtual void setPolarity(bool unipolar) = 0;
    virtual void setVariation(int index, double value) = 0;
    virtual bool isUsingVariation(int index) const = 0;
    virtual void tick(int nbrSpl) = 0;
    virtual double getVal() const = 0;
    virtual double getPhase() const = 0;
    // Drops running state, not settings.
    virtual void clearBuffers() = 0;
};

} // namespace mfx::dsp::ctrl::lfo
