// What the file layer takes for a Windows device. The rest of it (folders, FIFOs, devices and
// links to them, sizes) is tested through the bounded reader (tests/engine/io).
#include "platform/files/RegularFile.h"

#include <gtest/gtest.h>

namespace
{

TEST(RegularFile, WindowsDeviceNamesWhateverTheFolderCaseAndExtension)
{
    struct Case
    {
        const char* path;
        bool device;
    };
    const Case cases[] = {
        {"NUL", true},
        {"C:\\presets\\nul.txt", true},
        {"C:\\presets\\Con", true},
        {"D:/x/aux.tar.gz", true},
        {"prn  .txt", true},
        {"C:\\u\\COM1.xml", true},
        {"lpt9", true},
        {"C:com0", true},
        {"C:\\presets\\NULL.txt", false},
        {"C:\\presets\\nul\\preset.txt", false},
        {"CONSOLE.txt", false},
        {"COM10", false},
        {"COMA", false},
        {"LPT", false},
        {"my con.txt", false},
        {"QELM Corvane_UPDATE_199.txt", false},
        {"", false},
        {"C:\\presets\\", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::RegularFile::isWindowsDeviceName(c.path), c.device) << c.path;
}

} // namespace
