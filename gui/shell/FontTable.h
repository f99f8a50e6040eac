#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The faces the editor's design names, and the free faces that stand in for them where the
// system lacks them (Debian: fonts-liberation2, fonts-dejavu-core, fonts-urw-base35). The choice
// is made once per process, from the faces installed then, so every screenshot of one machine
// uses the same faces.
namespace FontTable
{
struct Substitute
{
    const char* designFace; // as the design names it
    const char* freeFace;   // installed family name
    bool bold;              // the free face's bold style stands in for a heavy design face
};

// The table, in lookup order.
const Substitute* entries(int& count);

// The design face's own name when it is installed, else its free stand-in; any other name is
// returned as it is. "default serif" is JUCE's default serif name.
juce::String resolve(const juce::String& designFace, bool* bold = nullptr);

// A font of the design face at the given height, with its stand-in applied.
juce::Font font(const juce::String& designFace, float height, int styleFlags = juce::Font::plain);
} // namespace FontTable

// The editor's look-and-feel: JUCE's own, with every typeface lookup passed through the table,
// so that boxes and menus, which name no face, and widgets that do, all draw with the chosen
// faces. Design default: "Tahoma".
class CorvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CorvaneLookAndFeel() = default;
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& f) override;

    // The design face that fonts of JUCE's default sans-serif name stand for.
    void setDesignSansSerif(const juce::String& designFace) { designSans = designFace; }
    const juce::String& getDesignSansSerif() const { return designSans; }

private:
    juce::String designSans = "Tahoma";
};
