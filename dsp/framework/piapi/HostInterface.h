#pragma once

namespace mfx::piapi
{

// Handed to an effect's constructor. Effects keep its address but never call it, and must not
// use it once their constructor has returned.
class HostInterface
{
public:
    HostInterface() = default;
    HostInterface(const HostInterface& other) = default;
    HostInterface(HostInterface&& other) = default;
    virtual ~HostInterface() = default;
    HostInterface& operator=(const HostInterface& other) = default;
    HostInterface& operator=(HostInterface&& other) = default;
};

} // namespace mfx::piapi
