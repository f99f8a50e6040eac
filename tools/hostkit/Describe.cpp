/*
 * Turns what a loaded plug-in says about itself into text lines, then asks it about a fixed list
 * of channel layouts and adds one line for each answer. The order of the lines is fixed, so the
 * results for two plug-ins can be compared line by line.
 */
#include "tools/hostkit/HostKit.h"

namespace hostkit
{

juce::StringArray describe(juce::AudioPluginInstance& plugin)
{
    const auto desc = plugin.getPluginDescription();
    const auto yesNo = [](bool b) { return juce::String(b ? "yes" : "no"); };
    juce::StringArray lines{
        "format: " + desc.pluginFormatName,
        "name: " + desc.name,
        "vendor: " + desc.manufacturerName,
        "version: " + desc.version,
        "category: " + desc.category,
        "unique id: " + juce::String::toHexString(desc.uniqueId),
        "instrument: " + yesNo(desc.isInstrument),
        "inputs: " + juce::String(desc.numInputChannels),
        "outputs: " + juce::String(desc.numOutputChannels),
        "midi in: " + yesNo(plugin.acceptsMidi()),
        "midi out: " + yesNo(plugin.producesMidi()),
        "tail seconds: " + juce::String(plugin.getTailLengthSeconds()),
        "programs: " + juce::String(plugin.getNumPrograms()),
    };

    using Set = juce::AudioChannelSet;
    // Input set first, output set second; the order here is the order of the lines.
    const std::pair<Set, Set> layouts[] = {
        {Set::mono(), Set::mono()},
        {Set::mono(), Set::stereo()},
        {Set::stereo(), Set::stereo()},
        {Set::stereo(), Set::mono()},
        {Set::stereo(), Set::createLCR()},
        {Set::createLCR(), Set::createLCR()},
        {Set::quadraphonic(), Set::quadraphonic()},
    };
    // Each layout has one input and one output bus. The call only asks, so the plug-in keeps its
    // current layout whatever it answers.
    for (const auto& [in, out] : layouts)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(in);
        layout.outputBuses.add(out);
        lines.add("layout " + in.getDescription() + " > " + out.getDescription() + ": " +
                  (plugin.checkBusesLayoutSupported(layout) ? "accepted" : "refused"));
    }
    return lines;
}

} // namespace hostkit
