#pragma once

#include <juce_core/juce_core.h>

// The xml blob that the host state, presets, shape files and content definitions are stored
// in: "VC2!" (0x21324356, little-endian), a 32-bit little-endian length of the text, the UTF-8
// text on one line without a header, one NUL byte. BoundedReader::parseXmlBlob reads it.
juce::MemoryBlock makeXmlBlob(const juce::XmlElement& root);
