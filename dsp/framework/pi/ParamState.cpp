/*
 * Moves a normalised value towards its target by a fixed step per sample, one block at a time.
 * setRampTarget chooses the step, and processRamp applies it and publishes the values at both ends
 * of the block. A zero step means that no ramp is running.
 */
#include "dsp/framework/pi/ParamState.h"

#include <cmath>

namespace mfx::pi
{

void ParamState::setRampTarget(double nrm)
{
    if (_rampTime == 0)
    {
        _position = nrm;
        _rampStart = nrm;
        _target = nrm;
        _step = 0;
        return;
    }
    // From rest, a move lasts the whole ramp time whatever its distance: over 100 samples, a move
    // of 0.5 steps by 0.005.
    const double c = (nrm - _position) * _stepFactor;
    if (_target == _rampStart)
        _step = c;
    else
    {
        // A running step is kept unless the direction reverses or the new step is larger. At 0.5
        // with a step of 0.01, a new target of 0.7 would give 0.002, so 0.01 stays and the ramp
        // ends after 20 samples.
        const double d = _step;
        if (d * c <= 0 || std::fabs(c) > std::fabs(d))
            _step = c;
    }
    _rampStart = _position;
    _target = nrm;
}

void ParamState::setRampTime(double seconds)
{
    _rampTime = seconds;
    updateStepFactor();
}

void ParamState::setSampleFreq(double fs)
{
    // The step is per sample, so doubling the rate halves it and the duration holds. This needs
    // the old rate, before it is overwritten.
    _step *= _sampleFreq / fs;
    _sampleFreq = fs;
    updateStepFactor();
}

void ParamState::updateStepFactor()
{
    _stepFactor = (_rampTime > 0) ? 1 / (_rampTime * _sampleFreq) : 0;
}

void ParamState::processRamp(int nbrSpl)
{
    if (_step != 0)
    {
        _valBeg = _position;
        _position += nbrSpl * _step;
        // Multiplying by the step makes one test serve rising and falling ramps. From 0.9 with a
        // step of 0.01, 64 samples reach 1.54, which is cut back to a target of 1.
        if ((_position - _target) * _step >= 0)
        {
            _position = _target;
            _rampStart = _target;
            _step = 0;
        }
        _valEnd = _position;
        notify();
    }
    else
    {
        _valEnd = _target;
        // The block after a ramp, or after a jump without ramp time, still has an old start value.
        // It notifies once more, then later blocks stay silent.
        if (_valBeg != _target)
        {
            _valBeg = _target;
            notify();
        }
    }
}

void ParamState::jumpToTarget()
{
    _valBeg = _target;
    _valEnd = _target;
    _rampStart = _target;
    _position = _target;
    _step = 0;
    notify();
}

} // namespace mfx::pi
