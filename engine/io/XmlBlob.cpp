/*
 * Serialises an XML tree into one contiguous block, with the header and the text at fixed offsets.
 */
#include "engine/io/XmlBlob.h"

#include <cstdint>
#include <cstring>

juce::MemoryBlock makeXmlBlob(const juce::XmlElement& root)
{
    const juce::String text =
        root.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const size_t length = text.getNumBytesAsUTF8();
    // Eight header bytes, the text and its NUL: 100 bytes of text make 109.
    juce::MemoryBlock blob(length + 9, true);
    auto* bytes = static_cast<char*>(blob.getData());
    const uint32_t header[2] = {juce::ByteOrder::swapIfBigEndian(uint32_t(0x21324356)),
                                juce::ByteOrder::swapIfBigEndian(static_cast<uint32_t>(length))};
    std::memcpy(bytes, header, sizeof(header));
    text.copyToUTF8(bytes + 8, length + 1);
    return blob;
}
