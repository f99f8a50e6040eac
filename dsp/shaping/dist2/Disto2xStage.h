#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/SingleObj.h"
#include "dsp/framework/iir/Downsampler4xSimd.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/iir/Upsampler4xSimd.h"
#include "dsp/shaping/cdsp/Butterworth.h"
#include "dsp/shaping/cdsp/DistShaper.h"

#include <vector>

namespace mfx::pi::dist2
{

using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

using cdsp::designButterworth;

// The top of the low-passes' range, where they let the whole band through.
constexpr float openLpfFreq = 20480; // Hz

// Phase delay at 1 kHz, in samples, of one of the effect's Butterworth low-passes at openLpfFreq.
double openLpfDelay(float invFs, double sampleFreq);

// One distortion stage: input high-pass, a bias that follows the signal's envelope, the drive,
// the selected distortion type at four times the rate, the drive's compensation and an output
// low-pass. Two channels.
class Disto2xStage
{
public:
    static constexpr int nbrChannels = 2;
    static constexpr float envFreq = 500; // Hz

    Disto2xStage();

    void setHpfFreq(float f);
    void setLpfFreq(float f);
    // Stage gain G: drive 8 G, compensation 0.125 / min(G, 1), and for a type whose output
    // grows with its input, by G's power of that growth beyond unity (DistShaper).
    void setGain(float g);
    // Stage bias b: 2 b times the envelope is added before the drive.
    void setBias(float b);
    void setType(int type);

    // Returns the stage's delay of a quiet signal at 1 kHz in samples (not rounded): its 4x
    // chain and its output low-pass with the cutoff open.
    double reset(double rate, int maxBlockLen);
    void clearBuffers();
    void process(float* const dst[], const float* const src[], int nbrSpl, int nbrChn);

    float getDrive() const { return driveTarget; }
    float getCompensation() const { return compTarget; }

private:
    using Upsampler = dsp::iir::Upsampler4xSimd<3, 8>;
    using Downsampler = dsp::iir::Downsampler4xSimd<3, 8>;

    struct Channel
    {
        dsp::iir::BiquadDf1 hpf;
        dsp::iir::BiquadDf1 lpf;
        dsp::iir::BiquadDf1 envLpf;
        fstb::SingleObj<Upsampler> upspl;
        cdsp::DistShaper shaper;
        fstb::SingleObj<Downsampler> dwspl;
    };

    void designHpf();
    void designLpf();
    void updateDrive();

    Channel chn[nbrChannels];
    float fs = 44100;
    float invFs = 1.0f / 44100;
    float hpfFreq = 30;
    float lpfFreq = 5000;
    float gain = 0.125f;
    float driveTarget = 1, drivePrev = 1;
    float compTarget = 1, compPrev = 1;
    float biasTarget = 0, biasPrev = 0;
    bool firstBlock = true;
    int type = -1;
    bool compJump = false; // the type changed: no glide of the compensation
    Buffer work;
    Buffer env;
    Buffer ovrspl;
};

} // namespace mfx::pi::dist2
