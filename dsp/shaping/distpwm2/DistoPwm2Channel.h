#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/iir/EnvFollowerAR.h"

#include <cstdint>
#include <vector>

namespace mfx::pi::distpwm2
{

// One threshold crossing of a block.
struct PwmCrossing
{
    int32_t pos;    // sample index within the block
    int32_t number; // running crossing number; even for a rise, odd for a fall
    float frac;     // where the crossing lies before that sample, in [0, 0.99999]

    // The fraction of a crossing between prev and cur at the level: (cur - level) / (cur -
    // prev), 0 on a sample boundary, never a whole sample (0.99999 at most).
    static float fraction(float cur, float prev, float level);
};

// A pulse generator fired by the crossings.
struct DistoPwm2PulseGen
{
    enum Waveform : int32_t
    {
        Waveform_RECT = 0,
        Waveform_RAMP,
        Waveform_CYCLE,
        Waveform_SINE,
        Waveform_SAW,
        nbrWaveforms
    };
    static constexpr float idle = 1e6f;

    float amp = 0.125f;
    int32_t waveform = Waveform_RECT;
    float halfPeriod = 100; // W, samples
    float invHalfPeriod = 0.01f;
    float phase = 0; // samples since the trigger

    void setHalfPeriod(float w)
    {
        halfPeriod = w;
        invHalfPeriod = 1 / w;
    }
    // The sample at the current phase; advances the phase by one.
    float tick();
};

// The state of one channel: the four generators ("Standard", "Double", "Sub 1", "Sub 2"), two
// level followers, the crossing detector and this block's crossings.
struct DistoPwm2Channel
{
    static constexpr int nbrGen = 4;

    DistoPwm2Channel();

    float unity = 1.0f;
    DistoPwm2PulseGen gen[nbrGen];
    dsp::iir::EnvFollowerAR follower[2];
    int32_t crossCount = 0; // its parity is the detector's state
    float prev = 0;         // previous detection sample
    std::vector<PwmCrossing> crossings;
};

// A generator's level glide and render buffer, shared by the channels.
struct DistoPwm2GeneratorState
{
    static constexpr double glideTime = 0.1;   // s
    static constexpr double glideRate = 44100; // the step's factor is fixed on this rate
    static constexpr double glideFactor = 1 / (glideRate * glideTime);

    std::vector<float, fstb::AllocAlign<float, 16>> buf;
    double pos = 0;
    double target = 0;
    double step = 0;
    float levelPrev = 0;
    float levelCur = 0;
    bool active = false;

    // A new level: aims at it; a step in the running direction replaces the running one only
    // when it is larger.
    void aim(double level);
    // The block's n samples: levelPrev at its start, levelCur at its end.
    void advance(int n, bool changed);
    void jump(double level);
};

} // namespace mfx::pi::distpwm2
