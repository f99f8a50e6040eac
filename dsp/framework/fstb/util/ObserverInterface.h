/*
 * Declares the receiving side of the observer pattern: a subject calls update() with itself as the
 * argument, so one observer can tell several subjects apart.
 */
#pragma once

namespace fstb::util
{

class ObservableInterface;

class ObserverInterface
{
public:
    ObserverInterface() = default;
    ObserverInterface(const ObserverInterface& other) = default;
    ObserverInterface(ObserverInterface&& other) = default;
    virtual ~ObserverInterface() = default;
    ObserverInterface& operator=(const ObserverInterface& other) = default;
    ObserverInterface& operator=(ObserverInterface&& other) = default;

    virtual void update(ObservableInterface& subject) = 0;
};

} // namespace fstb::util
