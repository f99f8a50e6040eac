/*
 * Decodes the embedded background bytes into an image; undecodable bytes give a null image.
 */
#include "gui/mainview/MainViewImages.h"

#include "gui/shell/EmbeddedImages.h"

juce::Image mainViewBackgroundImage()
{
    const EmbeddedImages::Picture& p = EmbeddedImages::mainViewBackground;
    return juce::ImageFileFormat::loadFrom(p.bytes, size_t(p.size));
}
