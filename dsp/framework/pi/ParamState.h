#pragma once

#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/piapi/ParamDescInterface.h"

namespace mfx::pi
{

// The live normalised value of one effect parameter: its values at the start and end of the
// current block and a linear ramp towards the last requested value.
class ParamState
{
public:
    ParamState() = default;
    ParamState(const ParamState& other) = default;
    ParamState(ParamState&& other) = default;
    virtual ~ParamState() = default;
    ParamState& operator=(const ParamState& other) = default;
    ParamState& operator=(ParamState&& other) = default;

    // A full jump over 0 .. 1 takes the ramp time; smaller moves take proportionally less. A new
    // target in the direction of a running ramp never slows it down.
    void setRampTarget(double nrm);
    // 0: the value jumps. A running ramp keeps its step until the next target.
    void setRampTime(double seconds);
    // Rescales the step of a running ramp.
    void setSampleFreq(double fs);
    // Advances the ramp by a block; notifies when the value moved.
    void processRamp(int nbrSpl);
    void jumpToTarget();

    double getValBeg() const { return _valBeg; }
    double getValEnd() const { return _valEnd; }
    double getTarget() const { return _target; }
    double getStep() const { return _step; }
    double getRampTime() const { return _rampTime; }
    double getSampleFreq() const { return _sampleFreq; }
    bool isRamping() const { return _step != 0; }

    const piapi::ParamDescInterface* getDesc() const { return _desc; }
    void setDesc(const piapi::ParamDescInterface* desc) { _desc = desc; }

    fstb::util::NotificationFlagCascadeMulti& useNotifier() { return _notifier; }
    void notify() { _notifier.notifyObservers(); }

private:
    void updateStepFactor();

    double _valBeg = 0;
    double _valEnd = 0;
    double _rampTime = 0;
    double _sampleFreq = 44100;
    double _stepFactor = 0;
    double _rampStart = 0;
    double _target = 0;
    double _position = 0;
    double _step = 0;
    fstb::util::NotificationFlagCascadeMulti _notifier;
    const piapi::ParamDescInterface* _desc = nullptr;
};

} // namespace mfx::pi
