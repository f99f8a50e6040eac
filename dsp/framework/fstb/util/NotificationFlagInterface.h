#pragma once

#include "dsp/framework/fstb/util/ObserverInterface.h"

namespace fstb::util
{

class NotificationFlagInterface : public ObserverInterface
{
public:
    // Being notified sets the flag.
    void update(ObservableInterface& /*subject*/) override { set(); }

    virtual bool isSet() const = 0;
    virtual void clear() = 0;
    virtual void set() = 0;
};

// Whether a parameter group needs its update (its flag was raised, or every group is forced),
// lowering the flag.
inline bool takeFlag(NotificationFlagInterface& flag, bool force)
{
    const bool raised = flag.isSet() || force;
    flag.clear();
    return raised;
}

} // namespace fstb::util
