/*
 * Holds a plain boolean that set(), or a notification through the inherited update(), raises until
 * clear() lowers it.
 */
#pragma once

#include "dsp/framework/fstb/util/NotificationFlagInterface.h"

namespace fstb::util
{

class NotificationFlag : public NotificationFlagInterface
{
public:
    bool isSet() const override { return _flag; }
    void clear() override { _flag = false; }
    void set() override { _flag = true; }

private:
    bool _flag = false;
};

} // namespace fstb::util
