#pragma once

#include "dsp/framework/fstb/AllocAlign.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The stateful shapers behind some distortion types. Each runs at the distortions' oversampled
// rate; setSampleFreq sets the rate-dependent terms, clearBuffers the signal state. dst may
// equal src.
namespace mfx::pi::cdsp
{

// RMS limiter ("Porridge"): the mean square over a short window; above the threshold's square
// the signal is scaled back to the threshold.
class DistAuxState
{
public:
    static constexpr int chunkLen = 256;

    DistAuxState();
    void setSampleFreq(float rate);
    void setTime(float t);
    void setThreshold(float t);
    void clearBuffers() { _ms = 0; }
    void processBlock(float dst[], const float src[], int nbrSpl);

private:
    void updateCoef();

    float _rate = 44100;
    float _time = 0.001f;
    float _coef = 0;
    float _ms = 0;
    std::vector<float, fstb::AllocAlign<float, 16>> _work;
    float _thr = 1;
    float _thrSq = 1;
};

// A signal that, once it reaches the capture level, swings between the capture level and its
// opposite at a speed set by the input's level ("Attract").
class ShaperAttract
{
public:
    static constexpr int chunkLen = 256;

    void setSampleFreq(float rate);
    void clearBuffers();
    void processBlock(float dst[], const float src[], int nbrSpl);

private:
    float _rate = 44100;
    float _targetPos = 1;
    float _targetNeg = -1;
    float _capture = 2;
    bool _attracted = false;
    float _direction = 1;
    float _velocity = 0;
    float _speedFloor = 1.0f / 256;
    float _stepScale = 1;
    float _y = 0;
    float _followerTime = 0.001f;
    float _ms = 0;
    float _followerCoef = 1.0f / (44100 * 0.001f + 0.501f);
    float _rms[chunkLen] = {};
};

// Straight lines toward the mean of the input over the previous line, each of a random length
// around rate / 2300 samples ("RandWalk").
class ShaperRandWalk
{
public:
    void setSampleFreq(float rate);
    void clearBuffers();
    void processBlock(float dst[], const float src[], int nbrSpl);

private:
    std::uint32_t nextDraw();

    float _rate = 44100;
    std::uint32_t _rnd = 1;
    std::int32_t _offset = 131072;
    float _scale = 1.0f / 65536;
    float _sum = 0;
    std::int32_t _count = 0;
    float _step = 0;
    float _value = 0;
    float _periodScale = 44100.0f / 2300;
    std::int32_t _period = 1;
};

// A ball pushed up by the input and falling back under gravity ("Bounce").
class ShaperBounce
{
public:
    void setSampleFreq(float rate);
    void clearBuffers();
    void processBlock(float dst[], const float src[], int nbrSpl);

private:
    float _rate = 44100;
    float _pos = 0;
    float _speed = 0;
    float _gravity = 0;
    float _damping = 0.5f;
    float _prevIn = 0;
    float _launch = 0;
    float _gap = 20;
};

// Rise and fall limited to given rates in units per second.
class ShaperSlewLimiter
{
public:
    void setSampleFreq(float rate);
    void setRates(float rise, float fall);
    void clearBuffers() { _y = 0; }
    void processBlock(float dst[], const float src[], int nbrSpl);
    float processSample(float x)
    {
        _y = (x < _y - _stepFall) ? _y - _stepFall : std::min(_y + _stepRise, x);
        return _y;
    }

private:
    void updateSteps();

    float _rate = 44100;
    float _invRate = 1.0f / 44100;
    float _rateRise = 1000;
    float _rateFall = 1000;
    float _stepRise = 1000.0f / 44100;
    float _stepFall = 1000.0f / 44100;
    float _y = 0;
};

} // namespace mfx::pi::cdsp
