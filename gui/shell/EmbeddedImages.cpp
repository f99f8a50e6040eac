/*
 * Finds a built-in picture by name in a fixed table, trying exact spelling before capitals.
 */
#include "gui/shell/EmbeddedImages.h"

const EmbeddedImages::Picture* EmbeddedImages::named(const juce::String& resourceName)
{
    struct Entry
    {
        const char* name;
        const Picture* picture;
    };
    static const Entry entries[] = {{"PLUGIN_ABOUT_png", &aboutBanner},
                                    {"PLUGIN_3DBOX_jpg", &productBox}};
    for (const auto& e : entries)
        if (resourceName == e.name)
            return e.picture;
    // A name looked up in capitals.
    for (const auto& e : entries)
        if (resourceName == juce::String(e.name).toUpperCase())
            return e.picture;
    return nullptr;
}
