#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// What a VST2 host says of the plug-in's pins, asked through the host callback that JUCE's VST2
// wrapper hands the processor (juce::VSTCallbackHandler).
namespace vst2pins
{
using HostCallback = std::function<juce::VSTCallbackHandler::VstHostCallbackType>;

// True when the host reports the first input pin connected and the second one not: a mono
// source on the stereo input, whose second channel the host fills with silence (Ardour 7 on a
// mono track, which sets no speaker arrangement). A host that does not answer returns 0, which
// the protocol reads as connected, and the input stays stereo.
bool onlyFirstInputConnected(const HostCallback& host);
} // namespace vst2pins
