// Helpers for the panel tests: panel files built from lines with a chosen line
// end, snapshots of a file's bytes and time stamp, folder listings, and a
// forked child that runs with a file size limit (a real "disk full").
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "panel/gauge_window.h"

// Every line followed by `eol`.
std::string Lines(std::initializer_list<const char*> lines, const char* eol);

// A file's bytes and modification time, or that it is missing.
struct FileStamp {
  bool exists = false;
  std::string bytes;
  std::filesystem::file_time_type mtime{};
};
FileStamp Stamp(const std::string& path);
bool operator==(const FileStamp& a, const FileStamp& b);

// Sets the modification time far into the past, so that any rewrite shows.
void AgeFile(const std::string& path);

// Names in `folder`, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string& folder);

#ifndef _WIN32
// Runs `body` in a forked child whose files may not grow past `maxFileBytes`
// (SIGXFSZ ignored, so writes fail with EFBIG) and returns the child's exit
// code, or -1 when it did not exit normally.
int RunWithFileSizeLimit(long maxFileBytes, const std::function<int()>& body);
#endif

// The request of the add command with the given gauge choices.
GaugeWindowRequest NimbexRequest(const char* gauge, float width, float height, int position, bool visible);

// The value of a key as the profile engine reads it, "-NOTD-" when missing.
std::string ReadKey(const std::string& path, const char* section, const char* key);
