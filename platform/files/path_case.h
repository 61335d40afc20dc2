// File names on the simulators' side ignore letter case: aircraft ship
// "Aircraft.cfg", "Panel/Panel.cfg" or "panel.1/". On a case-sensitive file
// system a path is therefore resolved one component at a time.
#pragma once

#include <string>
#include <string_view>

// Returns the path of an existing entry that `path` names without regard to
// ASCII letter case. A component that exists as spelled is kept as spelled;
// one that does not is looked up case-insensitively in its folder. When
// several entries match, the name capitalised (first letter only, as add-ons
// ship "Aircraft.cfg" or "Panel") wins, else the byte-wise smallest name, so
// the choice is stable; the capitalised name is tested before the folder is
// listed, and so is the name in capitals (the smallest) in a folder below
// one that a folder memo keeps (folder_memo.h).
// From the first component that matches nothing on, the rest of the path is
// kept as spelled, so a file about to be created keeps its own name inside the
// folder that was found. Empty components ("a//b"), "." and ".." are kept.
// `error`, when given, is set to the errno of a check that failed for another
// reason than "no such file" (a folder that could not be listed, an lstat
// with EIO): the path may then exist in a case that could not be seen. It is
// 0 otherwise.
std::string ResolvePathCase(const std::string& path, int* error = nullptr);

// What a resolution saw of the entry it found by a status call of its own,
// one that does not follow a link: a file, a folder, or something else (a
// FIFO, a device). kNotSeen when it found the entry in a listing, or the
// entry is a symbolic link.
enum class SeenKind { kNotSeen, kFile, kFolder, kOther };

// The same for a `path` the caller has just found missing as spelled, which
// spares testing it again; `capitalisedTested` tells that the caller found
// CapitalisedLastName(path) missing too. `found`, when given, tells whether
// the result names an existing entry (every component was found); `error`
// as above. `seen`, when given, tells what the resolution saw of that entry,
// which spares the caller a status call of its own.
std::string ResolveMissingPathCase(const std::string& path, bool* found = nullptr, int* error = nullptr,
                                   bool capitalisedTested = false, SeenKind* seen = nullptr);

// Whether the open folder memo (folder_memo.h) tells that `path` is missing
// as spelled and there in another letter case: it lies in a folder whose
// listing the memo keeps, and that listing holds the path's next component
// in another case only. The resolution then finds it in that listing, so a
// test of the path as spelled can be spared. False when the memo cannot
// tell, and when the listing lacks the name in every case: a name that came
// since the listing was read is found only by a test on disk.
bool OtherCaseInKeptListing(std::string_view path);

// `path` with the first letter of its last component capitalised ("a/Panel"
// for "a/panel"), or "" when that changes nothing or the file system ignores
// letter case itself (Windows). When the path is missing as spelled and this
// one exists, it is what the resolution above finds: a caller may test it
// first, by the very call that uses the file.
std::string CapitalisedLastName(const std::string& path);
