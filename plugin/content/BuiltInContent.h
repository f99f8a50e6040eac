#pragma once

#include <juce_core/juce_core.h>

// The built-in content definition in its stored form: Base64 of an xml blob, held in pieces of
// 512 characters (the last one shorter). Generated at build time from
// resources/content/BuiltInContent.xml.
namespace builtin_content
{
extern const char* const pieces[];
extern const int pieceCount;

// The pieces joined in table order.
juce::String text();
} // namespace builtin_content
