#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The faces the editor's design names, and the faces that stand in for them: on Linux a free
// face where the system lacks the design's (Debian: fonts-liberation2, fonts-dejavu-core,
// fonts-urw-base35), on Windows a face that every 64-bit Windows has. The choice is made once
// per process, from the faces installed then, so every screenshot of one machine uses the same
// faces.
namespace FontTable
{
struct Substitute
{
    const char* designFace;  // as the design names it
    const char* freeFace;    // installed family name (Linux)
    bool bold;               // the free face's bold style stands in for a heavy design face
    const char* windowsFace; // a face of every 64-bit Windows
};

// The table, in lookup order. Besides the design's faces it holds JUCE's three default names
// under "default sans-serif", "default serif" and "default monospaced".
const Substitute* entries(int& count);

// The face a design face is drawn with: on Windows the table's Windows face; elsewhere the
// design face's own name when it is installed, else its free stand-in. JUCE's default names
// resolve as their rows; any other name is returned as it is.
juce::String resolve(const juce::String& designFace, bool* bold = nullptr);

// Whether the system has a face of this family name.
bool isInstalled(const juce::String& face);

// A font of the design face at the given height, with its stand-in applied.
juce::Font font(const juce::String& designFace, float height, int styleFlags = juce::Font::plain);
} // namespace FontTable

// The editor's look-and-feel: JUCE's own, with every typeface lookup passed through the table,
// so that boxes and menus, which name no face, and widgets that do, all draw with the chosen
// faces; a face that is neither in the table nor installed draws as JUCE's default sans-serif
// face does. JUCE looks every font up through its default look-and-feel, whatever a component's
// own is: while an editor is open, DefaultLook makes this one the default. Design default:
// "Tahoma".
class CorvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CorvaneLookAndFeel() = default;
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& f) override;

    // The design face that fonts of JUCE's default sans-serif name stand for.
    void setDesignSansSerif(const juce::String& designFace);
    const juce::String& getDesignSansSerif() const { return designSans; }

private:
    juce::String designSans = "Tahoma";
};

// JUCE's default look-and-feel while one lives: the editors of a process share it through a
// juce::SharedResourcePointer, the first one puts it in place and the last one takes it away.
// Message thread.
class DefaultLook
{
public:
    DefaultLook();
    ~DefaultLook();
    DefaultLook(const DefaultLook&) = delete;
    DefaultLook& operator=(const DefaultLook&) = delete;

    CorvaneLookAndFeel lookAndFeel;
};
