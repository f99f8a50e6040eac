#include "gui/mainview/MainViewImages.h"

namespace
{
constexpr int imageWidth = 1912;
constexpr int imageHeight = 820;
constexpr juce::uint32 edgeColour = 0xff0b1118;
constexpr juce::uint32 middleColour = 0xff1c2a38;
constexpr juce::uint32 ruleColour = 0x18ffffff;
constexpr int ruleSpacing = 41;
} // namespace

juce::Image mainViewBackgroundImage()
{
    juce::Image image(juce::Image::ARGB, imageWidth, imageHeight, true);
    juce::Graphics g(image);
    juce::ColourGradient gradient(juce::Colour(edgeColour), 0.0f, 0.0f, juce::Colour(edgeColour),
                                  0.0f, float(imageHeight), false);
    gradient.addColour(0.5, juce::Colour(middleColour));
    g.setGradientFill(gradient);
    g.fillAll();
    g.setColour(juce::Colour(ruleColour));
    for (int y = ruleSpacing; y < imageHeight; y += ruleSpacing)
        g.drawHorizontalLine(y, 0.0f, float(imageWidth));
    return image;
}
