// The plug-in's own state inside the host state that JUCE's VST3 hosting keeps (the component
// state, Base64 in its "IComponent" element): read out and put in, as a host restoring a project
// hands it over.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>

namespace e2etest
{

// The plug-in's chunk (as copyXmlToBinary made it: "VC2!", the text's length, the text and a
// NUL) out of the component state, where JUCE's wrapper puts a header of its own before it.
inline juce::MemoryBlock componentState(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock host, bytes;
    plugin.getStateInformation(host);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(host.getData(), int(host.getSize()));
    const juce::XmlElement* component =
        xml != nullptr ? xml->getChildByName("IComponent") : nullptr;
    EXPECT_NE(component, nullptr);
    if (component == nullptr || !bytes.fromBase64Encoding(component->getAllSubText()))
        return {};
    const auto* at = static_cast<const char*>(bytes.getData());
    const size_t size = bytes.getSize();
    for (size_t i = 0; i + 8 <= size; ++i)
        if (std::memcmp(at + i, "VC2!", 4) == 0)
        {
            const auto length = size_t(juce::ByteOrder::littleEndianInt(at + i + 4));
            if (i + 8 + length + 1 <= size)
                return juce::MemoryBlock(at + i, 8 + length + 1);
        }
    ADD_FAILURE() << "no chunk in the component state";
    return {};
}

inline void setComponentState(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock host;
    plugin.getStateInformation(host);
    auto xml = juce::AudioProcessor::getXmlFromBinary(host.getData(), int(host.getSize()));
    ASSERT_NE(xml, nullptr);
    auto* component = xml->getChildByName("IComponent");
    ASSERT_NE(component, nullptr);
    component->deleteAllTextElements();
    component->addTextElement(bytes.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary(*xml, host);
    plugin.setStateInformation(host.getData(), int(host.getSize()));
}

} // namespace e2etest
