#pragma once

#include <juce_core/juce_core.h>

// The factory presets: complete preset-file lines, made at build time from
// resources/presets/FactoryPresets.txt by tools/presetgen through the product's own preset
// writer, and built into the plug-in (FactoryPresetData.cpp in the build folder). Entry 0 is
// "INIT", then the "F- " group and the "M- " group, each in alphabetical order.
struct FactoryPresetTable
{
    const char* const* lines;
    int count;
};

// Defined by the generated table (the tool that makes it has none of its own).
const FactoryPresetTable& factoryPresetTable();

// Writes every line of the table into the Presets folder, as "<name>.txt" with the name the
// line carries (a name with "/" goes into that subfolder). A line that cannot be written is
// skipped. Returns how many files were written.
int installFactoryPresets(const juce::File& presetsFolder);
