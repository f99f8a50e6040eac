#pragma once

#include <juce_graphics/juce_graphics.h>

// The picture behind the main view's elements (1912 x 820, with alpha). Until the image tool
// brings the embedded picture it is drawn here: a dark panel that lightens toward its middle.
juce::Image mainViewBackgroundImage();
