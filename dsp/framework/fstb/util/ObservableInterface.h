/*
 * Declares the subject side of the observer pattern, where observers register by reference and are
 * told of changes by notifyObservers(). Forward-declaring the observer type keeps the two
 * interface headers from including each other.
 */
#pragma once

namespace fstb::util
{

class ObserverInterface;

class ObservableInterface
{
public:
    ObservableInterface() = default;
    ObservableInterface(const ObservableInterface& other) = default;
    ObservableInterface(ObservableInterface&& other) = default;
    virtual ~ObservableInterface() = default;
    ObservableInterface& operator=(const ObservableInterface& other) = default;
    ObservableInterface& operator=(ObservableInterface&& other) = default;

    virtual void addObserver(ObserverInterface& observer) = 0;
    virtual void removeObserver(ObserverInterface& observer) = 0;
    virtual void notifyObservers() = 0;
};

} // namespace fstb::util
