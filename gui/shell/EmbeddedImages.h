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
// The curve editor's pencil cursors, 20 x 20, the tip (the hot spot) at pixel (0, 19): the line
// and step pencils', and the envelope pencil's with a small envelope beside the pencil.
extern const Picture pencilCursor;
extern const Picture envelopePencilCursor;

// The decoded picture, through JUCE's image cache (an invalid image when it does not decode).
inline juce::Image image(const Picture& p)
{
    return juce::ImageCache::getFromMemory(p.bytes, p.size);
}
} // namespace EmbeddedImages
