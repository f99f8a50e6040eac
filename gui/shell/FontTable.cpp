#include "gui/shell/FontTable.h"

#include <map>

namespace
{
constexpr const char* defaultSansRow = "default sans-serif";
constexpr const char* defaultSerifRow = "default serif";
constexpr const char* defaultMonoRow = "default monospaced";

// Metric twins where one exists (Liberation for the Arial, Times and Courier families, Nimbus
// Sans for Helvetica, P052 for Palatino); DejaVu Sans, the Verdana-like face, for the humanist
// sans faces and for the wide Unicode coverage of "Arial Unicode MS" (Segoe UI on Windows); narrow
// and heavy faces by a bold style; the URW symbol and dingbat faces for the picture fonts. The
// two bitmap faces of old Windows are drawn with their TrueType successors there.
constexpr FontTable::Substitute table[] = {
    {"Arial", "Liberation Sans", false, "Arial"},
    {"Arial Black", "DejaVu Sans", true, "Arial Black"},
    {"Arial Unicode MS", "DejaVu Sans", false, "Segoe UI"},
    {"Tahoma", "DejaVu Sans", false, "Tahoma"},
    {"Verdana", "DejaVu Sans", false, "Verdana"},
    {"Impact", "Nimbus Sans Narrow", true, "Impact"},
    {"Helvetica", "Nimbus Sans", false, "Arial"},
    {defaultSansRow, "DejaVu Sans", false, "Tahoma"},
    {defaultSerifRow, "Liberation Serif", false, "Times New Roman"},
    {defaultMonoRow, "DejaVu Sans Mono", false, "Courier New"},
    {"Comic Sans MS", "URW Gothic", false, "Comic Sans MS"},
    {"Courier New", "Liberation Mono", false, "Courier New"},
    {"Georgia", "DejaVu Serif", false, "Georgia"},
    {"Lucida Console", "DejaVu Sans Mono", false, "Lucida Console"},
    {"Lucida Sans Unicode", "DejaVu Sans", false, "Lucida Sans Unicode"},
    {"Palatino Linotype", "P052", false, "Palatino Linotype"},
    {"Times New Roman", "Liberation Serif", false, "Times New Roman"},
    {"Trebuchet MS", "DejaVu Sans", false, "Trebuchet MS"},
    {"Symbol", "Standard Symbols PS", false, "Symbol"},
    {"MS Serif", "Liberation Serif", false, "Times New Roman"},
    {"MS Sans Serif", "Liberation Sans", false, "Microsoft Sans Serif"},
    {"Webdings", "D050000L", false, "Webdings"},
    {"Wingdings", "D050000L", false, "Wingdings"},
};

bool isDefaultRow(const juce::String& design)
{
    return design == defaultSansRow || design == defaultSerifRow || design == defaultMonoRow;
}

// JUCE's own default face of a default row, as installed (never a blank face where the system
// has any face of the kind).
juce::String platformDefault(const juce::String& row)
{
    const juce::String name = row == defaultSerifRow  ? juce::Font::getDefaultSerifFontName()
                              : row == defaultMonoRow ? juce::Font::getDefaultMonospacedFontName()
                                                      : juce::Font::getDefaultSansSerifFontName();
    const auto typeface = juce::Font::getDefaultTypefaceForFont(juce::Font(name, 12.0f, 0));
    return typeface != nullptr ? typeface->getName() : juce::String();
}

struct Resolved
{
    juce::String face;
    bool bold = false;
};

const juce::StringArray& installedFaces()
{
    static const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    return installed;
}

// Filled once, on first use.
const std::map<juce::String, Resolved>& resolvedTable()
{
    static const std::map<juce::String, Resolved> resolved = []
    {
        const juce::StringArray& installed = installedFaces();
        std::map<juce::String, Resolved> m;
        for (const auto& e : table)
        {
            const juce::String design = e.designFace;
#if JUCE_WINDOWS
            juce::ignoreUnused(installed);
            m[design] = {e.windowsFace, false};
#else
            if (!isDefaultRow(design) && installed.contains(design, true))
                m[design] = {design, false};
            else if (installed.contains(e.freeFace, true))
                m[design] = {e.freeFace, e.bold};
            else
                m[design] = {platformDefault(isDefaultRow(design) ? design : defaultSansRow),
                             e.bold};
#endif
        }
        return m;
    }();
    return resolved;
}

// The row of a name: JUCE's default names stand for the default rows.
juce::String rowOf(const juce::String& face)
{
    if (face == juce::Font::getDefaultSansSerifFontName())
        return defaultSansRow;
    if (face == juce::Font::getDefaultSerifFontName())
        return defaultSerifRow;
    if (face == juce::Font::getDefaultMonospacedFontName())
        return defaultMonoRow;
    return face;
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
    const auto it = m.find(rowOf(designFace));
    if (bold != nullptr)
        *bold = it != m.end() && it->second.bold;
    return it != m.end() ? it->second.face : designFace;
}

bool FontTable::isInstalled(const juce::String& face)
{
    return installedFaces().contains(face, true);
}

juce::Font FontTable::font(const juce::String& designFace, float height, int styleFlags)
{
    bool bold = false;
    const juce::String face = resolve(designFace, &bold);
    return juce::Font(face, height, styleFlags | (bold ? juce::Font::bold : 0));
}

void CorvaneLookAndFeel::setDesignSansSerif(const juce::String& designFace)
{
    if (designSans == designFace)
        return;
    designSans = designFace;
    // Fonts of the default name already looked up keep their face otherwise.
    juce::Typeface::clearTypefaceCache();
}

juce::Typeface::Ptr CorvaneLookAndFeel::getTypefaceForFont(const juce::Font& f)
{
    juce::String name = f.getTypefaceName();
    if (name == juce::Font::getDefaultSansSerifFontName())
        name = designSans;
    bool bold = false;
    juce::String face = FontTable::resolve(name, &bold);
    if (!FontTable::isInstalled(face))
        face = FontTable::resolve(designSans, &bold);
    juce::Font substituted(f);
    substituted.setTypefaceName(face);
    if (bold)
        substituted.setBold(true);
    return juce::Font::getDefaultTypefaceForFont(substituted);
}

DefaultLook::DefaultLook()
{
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    // Faces looked up before (with JUCE's own default) are looked up again.
    juce::Typeface::clearTypefaceCache();
}

DefaultLook::~DefaultLook()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    juce::Typeface::clearTypefaceCache();
}
