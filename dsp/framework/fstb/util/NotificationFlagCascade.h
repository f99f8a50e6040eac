#pragma once

#include "dsp/framework/fstb/util/NotificationFlagInterface.h"
#include "dsp/framework/fstb/util/ObservableMultiMixin.h"
#include "dsp/framework/fstb/util/ObservableSingleMixin.h"

namespace fstb::util
{

// A flag that passes its setting on to its own observers, so that a change climbs a tree of
// flags.
class NotificationFlagCascadeMixin : public NotificationFlagInterface,
                                     public virtual ObservableInterface
{
public:
    bool isSet() const override { return _flag; }
    void clear() override { _flag = false; }
    void set() override
    {
        _flag = true;
        notifyObservers();
    }

private:
    bool _flag = false;
};

class NotificationFlagCascadeSingle : public NotificationFlagCascadeMixin,
                                      public virtual ObservableSingleMixin
{
public:
    NotificationFlagCascadeSingle() = default;
    NotificationFlagCascadeSingle(const NotificationFlagCascadeSingle& other) = default;
    NotificationFlagCascadeSingle(NotificationFlagCascadeSingle&& other) = default;
    NotificationFlagCascadeSingle& operator=(const NotificationFlagCascadeSingle& other) = default;
    // Copies: a defaulted move would move the virtual bases more than once.
    NotificationFlagCascadeSingle& operator=(NotificationFlagCascadeSingle&& other)
    {
        return *this = other;
    }
};

class NotificationFlagCascadeMulti : public NotificationFlagCascadeMixin,
                                     public virtual ObservableMultiMixin
{
public:
    NotificationFlagCascadeMulti() = default;
    NotificationFlagCascadeMulti(const NotificationFlagCascadeMulti& other) = default;
    NotificationFlagCascadeMulti(NotificationFlagCascadeMulti&& other) = default;
    NotificationFlagCascadeMulti& operator=(const NotificationFlagCascadeMulti& other) = default;
    // Copies: a defaulted move would move the virtual bases more than once.
    NotificationFlagCascadeMulti& operator=(NotificationFlagCascadeMulti&& other)
    {
        return *this = other;
    }
};

} // namespace fstb::util
