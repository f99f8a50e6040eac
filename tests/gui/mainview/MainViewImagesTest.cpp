// The main view's background picture as the view loads it into its texture: the size the view
// stretches, opaque everywhere (but for the smoothing of its outermost pixels), never near black,
// lighter toward its middle than at its top and bottom, with its faint rules.

#include "gui/mainview/MainViewImages.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(MainViewImages, TheBackgroundIsOpaqueDarkBlueAndLighterInTheMiddle)
{
    const juce::Image img = mainViewBackgroundImage();
    ASSERT_TRUE(img.isValid());
    ASSERT_EQ(img.getWidth(), 1912);
    ASSERT_EQ(img.getHeight(), 820);
    for (int y = 0; y < img.getHeight(); y += 7)
        for (int x = 0; x < img.getWidth(); x += 13)
        {
            const juce::Colour c = img.getPixelAt(x, y);
            ASSERT_GE(c.getAlpha(), 250) << x << "," << y;
            ASSERT_GT(std::max({c.getRed(), c.getGreen(), c.getBlue()}), 4) << x << "," << y;
            ASSERT_GE(c.getBlue(), c.getRed()) << "blue, " << x << "," << y;
        }
    // Down the middle, clear of the names and frames drawn over the panel.
    const auto brightness = [&](int y) { return img.getPixelAt(956, y).getBrightness(); };
    EXPECT_GT(brightness(300), brightness(20) + 0.03f);
    EXPECT_GT(brightness(300), brightness(800) + 0.03f);
    // A rule lies on row 451, the rows beside it do not carry one.
    EXPECT_GT(brightness(451), brightness(450) + 0.01f);
    EXPECT_GT(brightness(451), brightness(452) + 0.01f);
}
