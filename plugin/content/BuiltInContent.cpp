/*
 * Joins the stored pieces into one string, measuring them first so that the joining need not
 * reallocate.
 */
#include "plugin/content/BuiltInContent.h"

#include <cstring>

juce::String builtin_content::text()
{
    juce::String out;
    size_t total = 0;
    for (int i = 0; i < pieceCount; ++i)
        total += std::strlen(pieces[i]);
    out.preallocateBytes(total + 1);
    for (int i = 0; i < pieceCount; ++i)
        out += pieces[i];
    return out;
}
