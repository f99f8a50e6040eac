// Mouse events and pixel reads for the editor's component tests: events go straight to a
// component's handlers, and paint() is rendered into an image the test reads back.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
inline juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> pos,
                                juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                            now, pos, now, 1, false);
}

// A drag event: pressed at `down`, now at `pos` (component coordinates).
inline juce::MouseEvent dragAt(juce::Component& c, juce::Point<float> down, juce::Point<float> pos,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                            now, down, now, 1, false);
}

// The component painted over a background of `under` at its own size (at least 1 x 1).
inline juce::Image render(juce::Component& c, juce::Colour under = juce::Colour(0xffff00ff))
{
    juce::Image img(juce::Image::ARGB, juce::jmax(1, c.getWidth()), juce::jmax(1, c.getHeight()),
                    true);
    juce::Graphics g(img);
    g.fillAll(under);
    c.paint(g);
    return img;
}

inline juce::uint32 argbAt(const juce::Image& img, int x, int y)
{
    return img.getPixelAt(x, y).getARGB();
}

// A parent that records the command messages its children post.
class RecordingParent : public juce::Component
{
public:
    void handleCommandMessage(int id) override { ids.push_back(id); }
    std::vector<int> ids;
};
} // namespace testsupport
