#pragma once

#include "dsp/framework/ctrl/lfo/OscInterface.h"

#include <cstddef>

namespace mfx::dsp::ctrl::lfo
{

// Low-frequency oscillator with a replaceable waveform (built in place, so a type change
// allocates nothing), sample-and-hold and a three-stage smoothing filter. Audio thread only.
class LfoModule
{
public:
    enum Type : int
    {
        Type_SINE = 0,
        Type_TRIANGLE,
        Type_SQUARE,
        Type_SAW,
        Type_PARABOLA,
        Type_N_PHASE,
        Type_BIPHASE,
        Type_VARISLOPE,
        Type_NOISE_FLT1,
        Type_NOISE_FLT2,

        Type_NBR_ELT
    };

    LfoModule();
    ~LfoModule();
    LfoModule(const LfoModule&) = delete;
    LfoModule& operator=(const LfoModule&) = delete;

    // Out-of-range types are clamped to 0 .. 9. The new waveform continues at the same phase.
    void setType(int type);
    int getType() const { return type_; }
    void setSampleFreq(double fs);
    void setPeriod(double seconds);
    void setPhase(double phase);
    void setChaos(double amount);
    void setPhaseDistAmt(double amount);
    void setPhaseDistOffset(double offset);
    void setSign(bool invert);
    void setPolarity(bool unipolar);
    void setVariation(int index, double value);
    // Amount in periods between two holds; 0 switches sample-and-hold off.
    void setSnh(double amount);
    // Amount relative to the period; 0 switches smoothing off.
    void setSmooth(double amount);
    bool isUsingVariation(int index) const;

    void tick(int nbrSpl);
    double getVal() const;
    double getPhase() const;
    void clearBuffers();

    // Module type of entry i of the waveform list "Sine\nTriangle\nSquare\nSaw\nParabola\n
    // Biphase\nN-Phase\nVarislope\nNoise"; other entries give the sine.
    static int typeFromWaveformLabel(int label);

private:
    static constexpr std::size_t storageSize = 512;

    void buildOsc(int type);
    void destroyOsc();
    void sendSettings();
    void updateSnh();
    void updateSmooth();
    void tickPart(int nbrSpl);

    alignas(16) unsigned char storage_[storageSize];
    double sampleFreq_ = 44100;
    double period_ = 1;
    double chaos_ = 0;
    double phaseDistAmt_ = 0.5;
    double phaseDistOfs_ = 0;
    bool sign_ = false;
    bool polarity_ = false;
    double variation_[2] = {0, 0};
    double snhAmount_ = 0;
    double smoothAmount_ = 0;
    int type_ = 0;
    OscInterface* osc_ = nullptr;
    bool snhOn_ = false;
    bool smoothOn_ = false;
    double snhPos_ = 0;
    double snhStep_ = 0;
    double heldVal_ = 0;
    double smooth_[3] = {0, 0, 0};
    float smoothCoef_ = 0;
};

} // namespace mfx::dsp::ctrl::lfo
