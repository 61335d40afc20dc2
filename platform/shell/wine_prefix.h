// The Wine prefix the simulators are installed in, and the translation of the
// Windows paths stored in its registry into paths of this machine. On Windows
// there is no prefix, and a registry path is already a path of the machine.
#pragma once

#include <cstddef>
#include <string>

// The prefix folder: `$WINEPREFIX` when it holds an absolute path, else
// `$HOME/.wine` when HOME is absolute; without a trailing '/'. False when
// neither gives one.
bool GetWinePrefix(std::string* prefix);

// Turns an absolute Windows path ("C:\Program Files\Game\") into the path of
// the same file on this machine: the drive goes through the prefix's
// "dosdevices/<letter>:" entry (its name matched without regard to case; for
// C: the prefix's "drive_c" when there is no such entry), the rest is found
// component by component without regard to case, '\' becomes '/', and a
// trailing separator is kept. Relative, drive-relative ("C:dir") and UNC
// paths cannot be translated. Returns false, with `out` set to "" when it
// has room, when there is no translation or the result plus its terminator
// does not fit `outSize` bytes; the result is never cut.
bool WinePathToLocal(const char* windowsPath, char* out, std::size_t outSize);
