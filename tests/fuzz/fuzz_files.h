// Files for the fuzz targets: each input is written to a fresh file in a
// private folder, so no run sees a file (or a cached parse) of an earlier one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A new path in this process's folder, ending in `suffix` (".cfg"); the
// folder is made on first use and removed when the process ends.
std::string FreshPath(const char* suffix);
void WriteBytes(const std::string& path, std::string_view bytes);
// Whole content of `path`, or "" when it cannot be read.
std::string ReadBytes(const std::string& path);
void RemoveFile(const std::string& path);

// Splits `data` at its first `count` NUL bytes: `parts` gets the `count`
// leading pieces (empty ones when there are fewer NULs) and the rest is
// returned. Lets one input carry names and a file's bytes.
std::string_view SplitFields(const std::uint8_t* data, std::size_t size, std::size_t count,
                             std::vector<std::string>* parts);

// True when every byte of `needle` appears in `hay` in the same order.
bool IsSubsequence(std::string_view needle, std::string_view hay);

// What the current run does, printed with a failure ("section, key, value").
void FuzzNote(std::string note);
// Prints `what`, the note and the two texts, then aborts: libFuzzer keeps the input.
[[noreturn]] void FuzzFail(const char* what, std::string_view before, std::string_view after);
