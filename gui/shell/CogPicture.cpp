/*
 * Paints a disc, covers its middle with opaque black, then stamps one tooth outline ten times
 * around the centre.
 */
#include "gui/shell/CogPicture.h"

#include <cmath>

void drawCog(juce::Graphics& g, float cx, float cy, float radius, float toothRadius, float turn,
             juce::Colour colour)
{
    g.setColour(colour);
    g.fillEllipse(cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    g.setColour(juce::Colours::black);
    const float hole = 0.68f * radius;
    g.fillEllipse(cx - hole, cy - hole, 2.0f * hole, 2.0f * hole);
    juce::Path tooth;
    // The outline is centred on the origin, so it scales and turns in place before being moved
    // out.
    tooth.startNewSubPath(-12.0f, -10.0f);
    tooth.lineTo(12.0f, -10.0f);
    tooth.lineTo(20.0f, 10.0f);
    tooth.lineTo(-20.0f, 10.0f);
    tooth.closeSubPath();
    g.setColour(colour);
    constexpr int teeth = 10;
    for (int k = 0; k < teeth; ++k)
    {
        const float a = float(k) * juce::MathConstants<float>::twoPi / float(teeth) + turn;
        // The extra quarter turn points the narrow edge (y = -10) outwards; at radius 100 a tooth
        // is about 23 high.
        g.fillPath(tooth,
                   juce::AffineTransform::scale(radius * 0.01171f)
                       .rotated(a + juce::MathConstants<float>::halfPi)
                       .translated(cx + toothRadius * std::cos(a), cy + toothRadius * std::sin(a)));
    }
}
