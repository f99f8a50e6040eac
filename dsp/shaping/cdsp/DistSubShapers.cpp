/*
 * Runs five stateful shapers, each turning a block of input into output sample by sample and
 * carrying its state from one block to the next. The rate setters turn times and speeds into
 * per-sample terms, so they have to run before a block at a new rate. The RMS limiter and the
 * attractor work in chunks of 256: a first pass fills a level buffer, a second shapes the signal
 * from it.
 */
#include "dsp/shaping/cdsp/DistSubShapers.h"
#include "dsp/framework/FastApprox.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

namespace mfx::pi::cdsp
{

// ---- DistAuxState ----

DistAuxState::DistAuxState() : _work(chunkLen)
{
    updateCoef();
}

void DistAuxState::setSampleFreq(float rate)
{
    _rate = rate;
    updateCoef();
}

void DistAuxState::setTime(float t)
{
    _time = t;
    updateCoef();
}

void DistAuxState::setThreshold(float t)
{
    _thr = t;
    _thrSq = t * t;
}

void DistAuxState::updateCoef()
{
    // The min matters for very short times: at a time of 0 the quotient is about 2, and a
    // coefficient above 1 would overshoot. At 44100 Hz and 1 ms it is 1 / 44.6, about 0.022.
    _coef = std::min(1.0f, 1.0f / (_rate * _time + 0.501f));
}

void DistAuxState::processBlock(float dst[], const float src[], int nbrSpl)
{
    for (int start = 0; start < nbrSpl; start += chunkLen)
    {
        const int len = std::min(nbrSpl - start, chunkLen);
        float ms = _ms;
        // The whole chunk is measured before any of it is written, which keeps the squares right
        // when dst is src.
        for (int i = 0; i < len; ++i)
        {
            const float x = src[start + i];
            ms += (x * x - ms) * _coef;
            _work[size_t(i)] = ms;
        }
        _ms = ms;
        // Exact square roots: the same bits on every processor.
        for (int i = 0; i < len; ++i)
        {
            const float x = src[start + i];
            const float e = _work[size_t(i)];
            // With a threshold of 1, a mean square of 4 halves the sample.
            dst[start + i] = (e > _thrSq) ? x * _thr / std::sqrt(e) : x;
        }
    }
}

// ---- ShaperAttract ----

void ShaperAttract::setSampleFreq(float rate)
{
    _rate = rate;
    _speedFloor = 44100.0f / (256 * rate);
    _stepScale = 44100.0f / rate;
    _followerTime = 1.0f;
    _followerCoef = std::min(1.0f, 1.0f / (rate * _followerTime + 0.501f));
}

void ShaperAttract::clearBuffers()
{
    // Direction and velocity need no reset: the capture step sets both before they are read again.
    _attracted = false;
    _y = 0;
    _ms = 0;
}

void ShaperAttract::processBlock(float dst[], const float src[], int nbrSpl)
{
    for (int start = 0; start < nbrSpl; start += chunkLen)
    {
        const int len = std::min(nbrSpl - start, chunkLen);
        for (int i = 0; i < len; ++i)
        {
            const float x = src[start + i];
            _ms += (x * x - _ms) * _followerCoef;
            _rms[i] = std::sqrt(_ms);
        }
        for (int i = 0; i < len; ++i)
        {
            const float x = src[start + i];
            const float g = std::abs(x);
            if (_attracted)
            {
                // The small offset keeps the logarithm's argument above zero. An RMS of 16 gives 0
                // and 32 gives 0.25; wherever the result is lower than the floor, the floor is the
                // speed limit.
                const float u = 0.25f * dsp::fastLog2(_rms[i] + 1e-5f) - 1;
                const float lim = std::max(_speedFloor, u);
                const float w =
                    std::copysign(0.0625f, _capture * _direction - _y) * _stepScale + _velocity;
                // Velocity builds up by a fixed amount toward the current target level and is held
                // within the limit in both directions.
                _velocity = std::clamp(w, -lim, lim);
                _y += _stepScale * _velocity;
                if (_capture < _y * _direction)
                    _direction = -_direction;
                // Release needs the input to be smaller than the swing while the swing is inside
                // the capture level: with y at 1.5 and capture at 2, an input of 0.3 lets go.
                const float ay = std::abs(_y);
                if (g < ay && ay < _capture)
                    _attracted = false;
            }
            else if (g < 0.001f)
                _y = x;
            else
            {
                // Louder input pulls harder toward the target of its sign: k is 0.5 at a magnitude
                // of 0.25 and 0.8 at 1.
                const float k = 1 - 1 / (4 * g + 1);
                const float target = (x >= 0) ? _targetPos : _targetNeg;
                _y = ((x - _y) * (1 - k) + (target - _y) * k) * _stepScale + _y;
                if (g >= _capture)
                {
                    _attracted = true;
                    // The swing starts toward the side opposite to the present output, from rest.
                    _direction = (_y < 0) ? 1.0f : -1.0f;
                    _velocity = 0;
                }
            }
            dst[start + i] = _y;
        }
    }
}

// ---- ShaperRandWalk ----

void ShaperRandWalk::setSampleFreq(float rate)
{
    _rate = rate;
    _periodScale = rate / 2300;
}

void ShaperRandWalk::clearBuffers()
{
    _sum = 0;
    _step = 0;
    // A zero count with a period of 1 makes the first sample after a clear end a line, so a new
    // one is drawn at once.
    _count = 0;
    _period = 1;
}

// The product needs 64 bits. The state starts at 1 and never reaches 0, where it would stick,
// because the modulus is prime.
std::uint32_t ShaperRandWalk::nextDraw()
{
    // Park-Miller minimal standard.
    _rnd = std::uint32_t((std::uint64_t(_rnd) * 48271u) % 2147483647u);
    return _rnd;
}

void ShaperRandWalk::processBlock(float dst[], const float src[], int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        ++_count;
        _sum += src[i];
        _value += _step;
        dst[i] = _value;
        if (_count >= _period)
        {
            // The count equals the period here, so this is a true mean; it has to be taken before
            // the period is replaced.
            const float mean = _sum / float(_period);
            std::uint64_t draws = 0;
            for (int d = 0; d < 4; ++d)
                draws += nextDraw();
            // Four draws sum to less than 2^33, hence the 64-bit sum. Shifted, centred and scaled,
            // r lies in -2 to 2 and gathers around 0, so a line lasts a quarter to four times the
            // scale: 5 to 77 samples at 44100 Hz.
            const float r = float(std::int32_t(draws >> 15) - _offset) * _scale;
            _period = std::max(1, int(std::ceil(dsp::fastExp2(r) * _periodScale)));
            _count = 0;
            _sum = 0;
            _step = (mean - _value) / float(_period);
        }
    }
}

// ---- ShaperBounce ----

void ShaperBounce::setSampleFreq(float rate)
{
    _rate = rate;
    // Speeds are in units per sample, so gravity, a change of speed per sample, falls with the
    // square of the rate and the launch limit with the rate itself.
    _gravity = 2500000.0f / (rate * rate);
    _launch = 2000.0f / rate;
}

void ShaperBounce::clearBuffers()
{
    _pos = 0;
    _speed = 0;
    _prevIn = 0;
}

void ShaperBounce::processBlock(float dst[], const float src[], int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        const float x = src[i];
        const float p = _pos + _speed;
        const bool below = x > p;
        const bool above = p > x + _gap;
        if (below || above)
        {
            // The ball is kept between the input and the input plus the gap; touching either edge
            // is a collision.
            _pos = below ? x : x + _gap;
            const float d = x - _prevIn;
            // The rebound is taken relative to the moving edge: with a still input, a speed of
            // -0.5 becomes 0.25 less gravity, then is capped by the launch limit or by the input's
            // own rise if that is larger.
            _speed = std::min(std::max(_launch, d), (d - _speed) * _damping + d - _gravity);
        }
        else
        {
            _pos = p;
            _speed = std::min(_launch, _speed - _gravity);
        }
        _prevIn = x;
        dst[i] = _pos;
    }
}

// ---- ShaperSlewLimiter ----

void ShaperSlewLimiter::setSampleFreq(float rate)
{
    _rate = rate;
    _invRate = 1 / rate;
    updateSteps();
}

void ShaperSlewLimiter::setRates(float rise, float fall)
{
    _rateRise = rise;
    _rateFall = fall;
    updateSteps();
}

void ShaperSlewLimiter::updateSteps()
{
    // Units per second become units per sample: 1000 at 44100 Hz allows about 0.023 a step.
    _stepRise = _rateRise * _invRate;
    _stepFall = _rateFall * _invRate;
}

void ShaperSlewLimiter::processBlock(float dst[], const float src[], int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
        dst[i] = processSample(src[i]);
}

} // namespace mfx::pi::cdsp
