#include "gui/shell/FontTable.h"

#include "gui/shell/VexoAudioProcessorEditor.h"
#include "plugin/VexoAudioProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The faces that ship with every 64-bit Windows (10 and 11, any edition with a desktop).
const std::set<juce::String> everyWindowsHas = {"Arial",
                                                "Arial Black",
                                                "Comic Sans MS",
                                                "Courier New",
                                                "Georgia",
                                                "Impact",
                                                "Lucida Console",
                                                "Lucida Sans Unicode",
                                                "Microsoft Sans Serif",
                                                "Palatino Linotype",
                                                "Segoe UI",
                                                "Symbol",
                                                "Tahoma",
                                                "Times New Roman",
                                                "Trebuchet MS",
                                                "Verdana",
                                                "Webdings",
                                                "Wingdings"};

// The outline of a text in a font, as JUCE draws it.
juce::Rectangle<float> inkOf(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath(path);
    return path.getBounds();
}

bool isPictureFace(const juce::String& face)
{
    return face == "Symbol" || face == "Webdings" || face == "Wingdings";
}
} // namespace

// Every face the design names is drawn with an installed face: its own where the system has
// it, else the free face of the table (tools/scripts/install-deps.sh installs them); on Windows
// a face that every Windows has.
TEST(FontTable, EveryDesignFaceResolvesToAnInstalledFace)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    int count = 0;
    const FontTable::Substitute* table = FontTable::entries(count);
    ASSERT_EQ(count, 23);
    for (int i = 0; i < count; ++i)
    {
        const juce::String face = FontTable::resolve(table[i].designFace);
        EXPECT_TRUE(installed.contains(face, true)) << table[i].designFace << " -> " << face;
        if (!installed.contains(table[i].designFace, true))
        {
            EXPECT_EQ(face, table[i].freeFace) << table[i].designFace;
        }
        EXPECT_EQ(everyWindowsHas.count(table[i].windowsFace), 1u) << table[i].windowsFace;
    }
    EXPECT_EQ(FontTable::resolve("Some Other Face"), "Some Other Face");
    for (const auto& name :
         {juce::Font::getDefaultSansSerifFontName(), juce::Font::getDefaultSerifFontName(),
          juce::Font::getDefaultMonospacedFontName()})
        EXPECT_TRUE(installed.contains(FontTable::resolve(name), true)) << name;

    // The editor's look-and-feel draws JUCE's default sans-serif font with the design's face.
    CorvaneLookAndFeel laf;
    const auto typeface = laf.getTypefaceForFont(juce::Font(12.0f));
    ASSERT_NE(typeface, nullptr);
    EXPECT_EQ(typeface->getName(), FontTable::resolve("Tahoma"));
}

// While an editor is open, every font JUCE makes, by whatever name a component gives it (the
// design's faces, JUCE's three default names, a face nobody has), is looked up through the
// editor's faces and draws ink: the menus, boxes and choosers name no face of their own. Once
// the last editor has gone, JUCE's own look-and-feel is the default again.
TEST(FontTable, WhileAnEditorIsOpenEveryFontDrawsInk)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::LookAndFeel* before = &juce::LookAndFeel::getDefaultLookAndFeel();
    {
        VexoAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        ASSERT_NE(dynamic_cast<CorvaneLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()),
                  nullptr);

        juce::StringArray names{juce::Font::getDefaultSansSerifFontName(),
                                juce::Font::getDefaultSerifFontName(),
                                juce::Font::getDefaultMonospacedFontName(), "No Such Face"};
        int count = 0;
        const FontTable::Substitute* table = FontTable::entries(count);
        for (int i = 0; i < count; ++i)
            names.add(table[i].designFace);
        for (const auto& name : names)
            for (const int style : {juce::Font::plain, juce::Font::italic, juce::Font::bold})
            {
                const juce::Font font(name, 20.0f, style);
                const auto typeface = font.getTypefacePtr();
                ASSERT_NE(typeface, nullptr) << name;
                EXPECT_TRUE(FontTable::isInstalled(typeface->getName()))
                    << name << " -> " << typeface->getName();
                if (!isPictureFace(name))
                {
                    EXPECT_GT(inkOf(font, "Delete Preset ?").getWidth(), 40.0f)
                        << name << " -> " << typeface->getName();
                }
            }
        processor.editorBeingDeleted(editor.get());
    }
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), before);
}
