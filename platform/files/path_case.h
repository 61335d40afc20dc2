// File names on the simulators' side ignore letter case: aircraft ship
// "Aircraft.cfg", "Panel/Panel.cfg" or "panel.1/". On a case-sensitive file
// system a path is therefore resolved one component at a time.
#pragma once

#include <string>

// Returns the path of an existing entry that `path` names without regard to
// ASCII letter case. A component that exists as spelled is kept as spelled;
// one that does not is looked up case-insensitively in its folder (when several
// entries match, the byte-wise smallest name wins, so the choice is stable).
// From the first component that matches nothing on, the rest of the path is
// kept as spelled, so a file about to be created keeps its own name inside the
// folder that was found. Empty components ("a//b"), "." and ".." are kept.
// `error`, when given, is set to the errno of a check that failed for another
// reason than "no such file" (a folder that could not be listed, an lstat
// with EIO): the path may then exist in a case that could not be seen. It is
// 0 otherwise.
std::string ResolvePathCase(const std::string& path, int* error = nullptr);
