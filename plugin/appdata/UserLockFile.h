#pragma once

#include "plugin/appdata/AppFolders.h"

// "userlock.txt" in the Preferences folder: one "1" (locked) or "0" per listed generator, 256 of
// them, no line ending.
constexpr int numUserLockFlags = 256;

// Reads the flags. A missing file means every generator is locked, and is written that way.
void loadUserLockFlags(const AppFolders& folders, bool flags[numUserLockFlags]);

// Writes all 256 flags; the previous file survives a failed write.
void writeUserLockFile(const AppFolders& folders, const bool flags[numUserLockFlags]);

juce::File userLockFile(const AppFolders& folders);
