/*
 * Forwards notifications to a single observer through a pointer it does not own, and does nothing
 * while none is registered.
 */
#pragma once

#include "dsp/framework/fstb/util/ObservableInterface.h"
#include "dsp/framework/fstb/util/ObserverInterface.h"

namespace fstb::util
{

// At most one observer; adding another replaces it.
class ObservableSingleMixin : public virtual ObservableInterface
{
public:
    void addObserver(ObserverInterface& observer) override { _observer = &observer; }
    void removeObserver(ObserverInterface& observer) override
    {
        // An observer that was already replaced can still be removed without detaching its
        // successor.
        if (_observer == &observer)
            _observer = nullptr;
    }
    void notifyObservers() override
    {
        if (_observer != nullptr)
            _observer->update(*this);
    }

private:
    ObserverInterface* _observer = nullptr;
};

} // namespace fstb::util
