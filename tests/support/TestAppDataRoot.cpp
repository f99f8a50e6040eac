// Keeps every test (or benchmark) of this binary away from the user's own application-data and
// desktop folders: before any of them runs, the redirect variable points at a fresh temporary folder
// (unless the caller already set one), and the folder is removed at exit.
#include "plugin/appdata/AppDataLocations.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace
{
struct TestAppDataRoot
{
    std::filesystem::path root;

    TestAppDataRoot()
    {
        const char* given = std::getenv(AppDataLocations::rootVariable);
        if (given != nullptr && *given != '\0')
            return;
        std::random_device rd;
        root = std::filesystem::temp_directory_path() /
               ("corvane-test-appdata-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root);
#ifdef _WIN32
        _putenv_s(AppDataLocations::rootVariable, root.string().c_str());
#else
        setenv(AppDataLocations::rootVariable, root.string().c_str(), 1);
#endif
    }

    ~TestAppDataRoot()
    {
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
};

const TestAppDataRoot testAppDataRoot;
} // namespace
