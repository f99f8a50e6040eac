#pragma once

#include <juce_core/juce_core.h>

// Moves a file or folder to the user's recycle bin, so that it can be restored from there.
//
// On Linux the bin is the freedesktop one: $XDG_DATA_HOME/Trash (~/.local/share/Trash when the
// variable is unset or not absolute), with its "files" and "info" folders created when missing.
// The item goes to files/<name>, a free name chosen by claiming info/<name>.trashinfo first
// (which records where it came from and when), so two moves never take the same name. JUCE's own
// move writes no record and fails unless the bin's folders are already there. Elsewhere the
// platform's bin through JUCE.
//
// False, with the item left where it was, when it is missing or could not be moved.
bool moveToRecycleBin(const juce::File& item);

// The freedesktop bin's folder as moveToRecycleBin uses it (Linux).
juce::File freedesktopTrashFolder();

// The path as a .trashinfo file's "Path=" line holds it: every byte outside the unreserved set
// and "/" written as %XX.
juce::String trashInfoPath(const juce::String& fullPath);
