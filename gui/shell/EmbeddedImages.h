#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's pictures, rendered at build time from their vector sources in resources/images/
// by tools/imagegen and kept in the program as PNG bytes.
namespace EmbeddedImages
{
struct Picture
{
    const unsigned char* bytes;
    int size;
    int width;
    int height;
};

// The product logo of the preset bar, 512 x 115, in its own colours.
extern const Picture presetBarLogo;
// The preset menu's folder icon, 64 x 64: a white line drawing of a parcel box on transparent.
extern const Picture folderIcon;
// The main view's background picture, 1912 x 820, opaque (gui/mainview/MainViewImages.h).
extern const Picture mainViewBackground;

// The decoded picture, through JUCE's image cache (an invalid image when it does not decode).
inline juce::Image image(const Picture& p)
{
    return juce::ImageCache::getFromMemory(p.bytes, p.size);
}
} // namespace EmbeddedImages
