// Zip archives made byte by byte for tests, so that an entry can carry any name and kind (a
// link, a folder, "../x") that a well-behaved writer would refuse to make. Stored entries.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace testsupport
{
struct ZipItem
{
    juce::String name;
    juce::String data; // a link's target for a link entry
    bool link = false;
};

inline uint32_t crc32Of(const void* data, size_t n)
{
    uint32_t crc = 0xffffffffu;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i)
    {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline juce::MemoryBlock makeZip(const std::vector<ZipItem>& items)
{
    juce::MemoryOutputStream out, central;
    const auto u16 = [](juce::OutputStream& s, int v) { s.writeShort(static_cast<short>(v)); };
    for (const auto& it : items)
    {
        const auto offset = static_cast<int>(out.getPosition());
        const size_t size = it.data.getNumBytesAsUTF8();
        const uint32_t crc = crc32Of(it.data.toRawUTF8(), size);
        const size_t nameBytes = it.name.getNumBytesAsUTF8();
        const bool folder = it.name.endsWithChar('/');
        // Unix mode in the high half: a link, a folder or a plain file.
        const uint32_t mode = it.link ? 0120777u : folder ? 040755u : 0100644u;

        out.writeInt(0x04034b50);
        u16(out, 20);
        u16(out, 0);
        u16(out, 0); // stored
        u16(out, 0);
        u16(out, 0x21);
        out.writeInt(static_cast<int>(crc));
        out.writeInt(static_cast<int>(size));
        out.writeInt(static_cast<int>(size));
        u16(out, static_cast<int>(nameBytes));
        u16(out, 0);
        out.write(it.name.toRawUTF8(), nameBytes);
        out.write(it.data.toRawUTF8(), size);

        central.writeInt(0x02014b50);
        u16(central, 0x031e); // made on Unix
        u16(central, 20);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0x21);
        central.writeInt(static_cast<int>(crc));
        central.writeInt(static_cast<int>(size));
        central.writeInt(static_cast<int>(size));
        u16(central, static_cast<int>(nameBytes));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        central.writeInt(static_cast<int>(mode << 16));
        central.writeInt(offset);
        central.write(it.name.toRawUTF8(), nameBytes);
    }
    const auto centralStart = static_cast<int>(out.getPosition());
    out << central.getMemoryBlock();
    out.writeInt(0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, static_cast<int>(items.size()));
    u16(out, static_cast<int>(items.size()));
    out.writeInt(static_cast<int>(central.getDataSize()));
    out.writeInt(centralStart);
    u16(out, 0);
    return out.getMemoryBlock();
}

inline bool writeZip(const juce::File& f, const std::vector<ZipItem>& items)
{
    const auto data = makeZip(items);
    return f.getParentDirectory().createDirectory().wasOk() &&
           f.replaceWithData(data.getData(), data.getSize());
}
} // namespace testsupport
