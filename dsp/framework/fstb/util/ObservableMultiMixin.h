/*
 * Keeps a list of observers and calls update() on each in turn, passing itself as the subject. The
 * pointers are not owned, so an observer must be removed before it is destroyed.
 */
#pragma once

#include "dsp/framework/fstb/util/ObservableInterface.h"
#include "dsp/framework/fstb/util/ObserverInterface.h"

#include <algorithm>
#include <vector>

namespace fstb::util
{

// Observers are notified in the order they were added; each one at most once.
class ObservableMultiMixin : public virtual ObservableInterface
{
public:
    void addObserver(ObserverInterface& observer) override
    {
        if (std::find(_observers.begin(), _observers.end(), &observer) == _observers.end())
            _observers.push_back(&observer);
    }
    void removeObserver(ObserverInterface& observer) override
    {
        const auto it = std::find(_observers.begin(), _observers.end(), &observer);
        if (it != _observers.end())
            _observers.erase(it);
    }
    void notifyObservers() override
    {
        // An update() must not add or remove observers on this same subject: changing the vector
        // would invalidate the running iteration.
        for (ObserverInterface* obs : _observers)
            obs->update(*this);
    }

    int getNbrObservers() const { return int(_observers.size()); }

private:
    std::vector<ObserverInterface*> _observers;
};

} // namespace fstb::util
