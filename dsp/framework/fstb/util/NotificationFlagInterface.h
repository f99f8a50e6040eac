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

} // namespace fstb::util
