#include "plugin/formats/Vst2HostPins.h"

namespace Vst2
{
struct AEffect;
#include "platform/vst2/pluginterfaces/vst2.x/aeffect.h"
} // namespace Vst2

namespace vst2pins
{
namespace
{
// The value that asks about an input pin; any other asks about an output.
constexpr juce::pointer_sized_int inputPin = 0;

bool inputConnected(const HostCallback& host, int index)
{
    // 0 means connected, so that hosts that never answer count every pin as connected.
    return host(Vst2::audioMasterPinConnected, index, inputPin, nullptr, 0.0f) == 0;
}
} // namespace

bool onlyFirstInputConnected(const HostCallback& host)
{
    return host && inputConnected(host, 0) && !inputConnected(host, 1);
}
} // namespace vst2pins
