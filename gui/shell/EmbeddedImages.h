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
// The curve editor's pencil cursors, 20 x 20, the tip (the hot spot) at pixel (0, 19): the line
// and step pencils', and the envelope pencil's with a small envelope beside the pencil.
extern const Picture pencilCursor;
extern const Picture envelopePencilCursor;
// The about box's banner, 1024 x 256, and its product box, 256 x 256.
extern const Picture aboutBanner;
extern const Picture productBox;
// The logo over the main view's drop hints, 232 x 232, drawn dark for a white ground.
extern const Picture hintLogo;

// The picture a resource name stands for ("PLUGIN_ABOUT_png", "PLUGIN_3DBOX_jpg"; also in
// capitals), null for any other.
const Picture* named(const juce::String& resourceName);

// The decoded picture, through JUCE's image cache (an invalid image when it does not decode).
inline juce::Image image(const Picture& p)
{
    return juce::ImageCache::getFromMemory(p.bytes, p.size);
}
} // namespace EmbeddedImages
