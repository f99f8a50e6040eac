#include "gui/shell/FontTable.h"

#include <map>
#include <mutex>

namespace
{
// Metric twins where one exists (Liberation for the Arial, Times and Courier families, Nimbus
// Sans for Helvetica, P052 for Palatino); DejaVu Sans, the Verdana-like face, for the humanist
// sans faces and for the wide Unicode coverage of "Arial Unicode MS"; narrow and heavy faces by
// a bold style; the URW symbol and dingbat faces for the picture fonts.
constexpr FontTable::Substitute table[] = {
    {"Arial", "Liberation Sans", false},
    {"Arial Black", "DejaVu Sans", true},
    {"Arial Unicode MS", "DejaVu Sans", false},
    {"Tahoma", "DejaVu Sans", false},
    {"Verdana", "DejaVu Sans", false},
    {"Impact", "Nimbus Sans Narrow", true},
    {"Helvetica", "Nimbus Sans", false},
    {"default serif", "Liberation Serif", false},
    {"Comic Sans MS", "URW Gothic", false},
    {"Courier New", "Liberation Mono", false},
    {"Georgia", "DejaVu Serif", false},
    {"Lucida Console", "DejaVu Sans Mono", false},
    {"Lucida Sans Unicode", "DejaVu Sans", false},
    {"Palatino Linotype", "P052", false},
    {"Times New Roman", "Liberation Serif", false},
    {"Trebuchet MS", "DejaVu Sans", false},
    {"Symbol", "Standard Symbols PS", false},
    {"MS Serif", "Liberation Serif", false},
    {"MS Sans Serif", "Liberation Sans", false},
    {"Webdings", "D050000L", false},
    {"Wingdings", "D050000L", false},
};

struct Resolved
{
    juce::String face;
    bool bold = false;
};

// Filled once, on first use.
const std::map<juce::String, Resolved>& resolvedTable()
{
    static const std::map<juce::String, Resolved> resolved = []
    {
        const juce::StringArray installed = juce::Font::findAllTypefaceNames();
        std::map<juce::String, Resolved> m;
        for (const auto& e : table)
        {
            const juce::String design = e.designFace;
            const bool serif = design == "default serif";
            if (!serif && installed.contains(design, true))
                m[design] = {design, false};
            else if (installed.contains(e.freeFace, true))
                m[design] = {e.freeFace, e.bold};
            else
                m[design] = {serif ? juce::Font::getDefaultSerifFontName()
                                   : juce::Font::getDefaultSansSerifFontName(),
                             e.bold};
        }
        return m;
    }();
    return resolved;
}
} // namespace

const FontTable::Substitute* FontTable::entries(int& count)
{
    count = static_cast<int>(std::size(table));
    return table;
}

juce::String FontTable::resolve(const juce::String& designFace, bool* bold)
{
    const auto& m = resolvedTable();
    const juce::String key = designFace == juce::Font::getDefaultSerifFontName()
                                 ? juce::String("default serif")
                                 : designFace;
    const auto it = m.find(key);
    if (bold != nullptr)
        *bold = it != m.end() && it->second.bold;
    return it != m.end() ? it->second.face : designFace;
}

juce::Font FontTable::font(const juce::String& designFace, float height, int styleFlags)
{
    bool bold = false;
    const juce::String face = resolve(designFace, &bold);
    return juce::Font(face, height, styleFlags | (bold ? juce::Font::bold : 0));
}

juce::Typeface::Ptr CorvaneLookAndFeel::getTypefaceForFont(const juce::Font& f)
{
    juce::String name = f.getTypefaceName();
    if (name == juce::Font::getDefaultMonospacedFontName())
        return juce::Font::getDefaultTypefaceForFont(f);
    if (name == juce::Font::getDefaultSansSerifFontName())
        name = designSans;
    bool bold = false;
    juce::Font substituted(f);
    substituted.setTypefaceName(FontTable::resolve(name, &bold));
    if (bold)
        substituted.setBold(true);
    return juce::Font::getDefaultTypefaceForFont(substituted);
}
