/*
 * Points the process at an application-data root through an environment variable for as long as an
 * object lives, and writes content updates beneath such a root by running an external converter.
 * The constructor notes the variable's earlier value before it changes anything, and the
 * destructor undoes only a change that was made. The environment belongs to the whole process, so
 * overlapping objects must go in the reverse order of their creation for the earlier values to
 * come back.
 */
#include "plugin/appdata/AppFolders.h"
#include "tools/hostkit/HostKit.h"

#include <cstdlib>

namespace hostkit
{
namespace
{
void setVariable(const char* name, const juce::String& value)
{
#ifdef _WIN32
    _putenv_s(name, value.toRawUTF8());
#else
    setenv(name, value.toRawUTF8(), 1);
#endif
}

void clearVariable(const char* name)
{
#ifdef _WIN32
    // On Windows an empty value removes the variable.
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}
} // namespace

AppDataRoot::AppDataRoot(const juce::File& requested, bool fresh)
{
    const char* variable = AppDataLocations::rootVariable;
    previous = juce::SystemStats::getEnvironmentVariable(variable, {});
    // A variable that is set but empty counts as unset, so it is later removed, not restored.
    hadPrevious = previous.isNotEmpty();
    if (!fresh && requested != juce::File())
        root = requested;
    else if (!fresh && hadPrevious)
    {
        // A relative value is resolved against the working directory, an absolute one stands as it
        // is. Returning here leaves `changed` false, so the destructor does not touch the
        // variable.
        root = juce::File::getCurrentWorkingDirectory().getChildFile(previous);
        return;
    }
    else
        root = temporary = juce::File::createTempFile("corvane-appdata");
    root.createDirectory();
    setVariable(variable, root.getFullPathName());
    changed = true;
}

AppDataRoot::~AppDataRoot()
{
    if (changed)
    {
        if (hadPrevious)
            setVariable(AppDataLocations::rootVariable, previous);
        else
            clearVariable(AppDataLocations::rootVariable);
    }
    // Set only when the constructor made the folder itself, so a requested or inherited root is
    // never deleted.
    if (temporary != juce::File())
        temporary.deleteRecursively();
}

juce::File installContentUpdate(const juce::File& appDataRoot, const juce::File& definition,
                                juce::String& error, int number)
{
    if (!definition.existsAsFile())
    {
        error = "no content definition " + definition.getFullPathName();
        return {};
    }
    const AppFolders folders(AppDataLocations::underRoot(appDataRoot));
    const juce::File target = folders.updatesFolder().getChildFile(
        juce::String(AppFolders::productName) + "_UPDATE_" + juce::String(number) + ".txt");

#ifndef CORVANE_CONTENTGEN
    (void)target;
    error = "this build cannot convert content definitions: convert it on the build machine "
            "(tools/contentgen/contentgen.py --update) into " +
            folders.updatesFolder().getFullPathName();
    return {};
#else
    // The converter that makes the built-in copy at build time makes the update file too.
    juce::ChildProcess converter;
    const juce::StringArray command{CORVANE_PYTHON, CORVANE_CONTENTGEN, "--update",
                                    definition.getFullPathName(), target.getFullPathName()};
    if (!converter.start(command))
    {
        error = "cannot run " + command.joinIntoString(" ");
        return {};
    }
    // Reading until the output ends comes before the wait: a converter blocked on a full pipe
    // would never finish.
    const juce::String output = converter.readAllProcessOutput();
    converter.waitForProcessToFinish(60000);
    if (converter.getExitCode() != 0 || !target.existsAsFile())
    {
        error = "content conversion failed: " + output.trim();
        // A partly written file must not stay where the plug-in looks for updates.
        target.deleteFile();
        return {};
    }
    return target;
#endif
}

} // namespace hostkit
