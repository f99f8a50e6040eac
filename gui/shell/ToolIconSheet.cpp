/*
 * Hands out the tool buttons' icons as one image, decoded from PNG bytes built into the program
 * through JUCE's image cache.
 */
#include "gui/shell/ToolIconSheet.h"

#include <cstddef>

namespace GeneratedImages
{
extern const unsigned char toolIconSheetPng[];
extern const std::size_t toolIconSheetPngSize;
} // namespace GeneratedImages

juce::Image ToolIconSheet::image()
{
    return juce::ImageCache::getFromMemory(GeneratedImages::toolIconSheetPng,
                                           int(GeneratedImages::toolIconSheetPngSize));
}
