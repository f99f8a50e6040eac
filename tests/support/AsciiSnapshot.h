// Reviewed reference pictures of components kept as text: a component's snapshot is reduced to
// blocks of `scale` x `scale` pixels, each written as one character of a ten-step brightness
// ramp, so that a reference reads (and diffs) as a small drawing. A test compares a new snapshot
// with the reference within a tolerance (one step per block, and a few blocks more), which
// absorbs the anti-aliasing of fonts and curves but not a shape moved, missing or recoloured.
//
// CORVANE_UPDATE_SNAPSHOTS=1 writes the references instead of comparing (review the diff).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace testsupport
{
constexpr const char* snapshotRamp = " .:-=+*#%@";

inline juce::StringArray asciiPicture(juce::Component& c, int scale,
                                      juce::Colour under = juce::Colours::black)
{
    juce::Image img(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    {
        juce::Graphics g(img);
        g.fillAll(under);
        g.drawImageAt(c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f), 0, 0);
    }
    juce::StringArray lines;
    for (int by = 0; by + scale <= img.getHeight(); by += scale)
    {
        juce::String line;
        for (int bx = 0; bx + scale <= img.getWidth(); bx += scale)
        {
            float sum = 0.0f;
            for (int y = by; y < by + scale; ++y)
                for (int x = bx; x < bx + scale; ++x)
                    sum += img.getPixelAt(x, y).getPerceivedBrightness();
            const int level = juce::jlimit(0, 9, int(sum / float(scale * scale) * 9.0f + 0.5f));
            line << juce::String::charToString(juce::juce_wchar(snapshotRamp[level]));
        }
        lines.add(line);
    }
    return lines;
}

// A reference file: sections "== name" followed by their lines.
class SnapshotFile
{
public:
    explicit SnapshotFile(juce::File f) : file(std::move(f))
    {
        juce::String name;
        juce::StringArray lines;
        lines.addLines(file.loadFileAsString());
        for (const auto& line : lines)
        {
            if (line.startsWith("== "))
                name = line.substring(3).trim();
            else if (name.isNotEmpty() && line.isNotEmpty())
                sections[name].add(line.trimCharactersAtEnd("|").substring(1));
        }
    }

    static bool updating()
    {
        return juce::SystemStats::getEnvironmentVariable("CORVANE_UPDATE_SNAPSHOTS", {}) == "1";
    }

    // Empty when the picture matches the reference; else what differs. Records when updating.
    juce::String check(const juce::String& name, const juce::StringArray& picture)
    {
        if (updating())
        {
            recorded.push_back({name, picture});
            return {};
        }
        const auto found = sections.find(name);
        if (found == sections.end())
            return "no reference \"" + name + "\" in " + file.getFileName();
        const auto& ref = found->second;
        if (ref.size() != picture.size() || ref[0].length() != picture[0].length())
            return "\"" + name + "\": size differs from the reference";
        int far = 0, cells = 0;
        for (int y = 0; y < ref.size(); ++y)
            for (int x = 0; x < ref[y].length(); ++x)
            {
                ++cells;
                const int a = juce::String(snapshotRamp).indexOfChar(ref[y][x]);
                const int b = juce::String(snapshotRamp).indexOfChar(picture[y][x]);
                far += std::abs(a - b) > 1 ? 1 : 0;
            }
        if (far * 100 > cells * 2)
            return "\"" + name + "\": " + juce::String(far) + " of " + juce::String(cells) +
                   " blocks differ by more than one step:\n  |" + picture.joinIntoString("|\n  |") +
                   "|";
        return {};
    }

    ~SnapshotFile()
    {
        if (!updating() || recorded.empty())
            return;
        juce::String text;
        for (const auto& [name, picture] : recorded)
            text << "== " << name << "\n|" << picture.joinIntoString("|\n|") << "|\n";
        file.replaceWithText(text);
    }

private:
    juce::File file;
    std::map<juce::String, juce::StringArray> sections;
    std::vector<std::pair<juce::String, juce::StringArray>> recorded;
};
} // namespace testsupport
