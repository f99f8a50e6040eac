// The pictures rendered at build time from their vector sources: they decode at the sizes the
// editor draws them at, and the folder icon is a white line drawing on a transparent ground.

#include "gui/shell/EmbeddedImages.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(EmbeddedImages, DecodeAtTheirSizesWithADrawing)
{
    struct Case
    {
        const char* name;
        const EmbeddedImages::Picture& picture;
        int width, height;
    };
    for (const auto& c : {Case{"logo", EmbeddedImages::presetBarLogo, 512, 115},
                          Case{"folder icon", EmbeddedImages::folderIcon, 64, 64}})
    {
        SCOPED_TRACE(c.name);
        const juce::Image img = EmbeddedImages::image(c.picture);
        ASSERT_TRUE(img.isValid());
        EXPECT_EQ(img.getWidth(), c.width);
        EXPECT_EQ(img.getHeight(), c.height);
        EXPECT_EQ(c.picture.width, c.width);
        EXPECT_TRUE(img.hasAlphaChannel());
        // Transparent corners, opaque strokes.
        EXPECT_EQ(img.getPixelAt(0, 0).getAlpha(), 0);
        EXPECT_EQ(img.getPixelAt(c.width - 1, c.height - 1).getAlpha(), 0);
        int opaque = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                opaque += img.getPixelAt(x, y).getAlpha() == 255;
        EXPECT_GT(opaque, c.width * c.height / 20);
        EXPECT_LT(opaque, c.width * c.height / 2);
    }

    // Every drawn pixel of the folder icon is white, whatever its coverage.
    const juce::Image icon = EmbeddedImages::image(EmbeddedImages::folderIcon);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const auto p = icon.getPixelAt(x, y);
            if (p.getAlpha() >= 128)
            {
                ASSERT_GE(std::min({p.getRed(), p.getGreen(), p.getBlue()}), 240) << x << "," << y;
            }
        }
}
