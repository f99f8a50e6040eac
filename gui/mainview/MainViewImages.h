#pragma once

#include <juce_graphics/juce_graphics.h>

// The picture behind the main view's elements (1912 x 820, opaque), decoded from the PNG bytes
// that tools/imagegen renders from resources/images/MainViewBackground.svg at build time. Decoded
// afresh for each view, outside JUCE's image cache: the view keeps it only as its texture.
juce::Image mainViewBackgroundImage();
