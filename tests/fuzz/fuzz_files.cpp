/*
 * Gives fuzz targets throwaway files and a way to stop with a readable report. The first FreshPath
 * call creates the process's one temporary folder, and later calls number their paths inside it.
 * The note is shared state too: FuzzFail prints whatever FuzzNote stored last, so a target sets it
 * before the checks it describes.
 */
#include "tests/fuzz/fuzz_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

struct Folder {
  std::string path;
  unsigned long next = 0;
  Folder() {
    // libFuzzer may end the process without running destructors, so
    // scripts/fuzz points TMPDIR at a folder it clears after each target.
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so it needs this
    // writable string, which then holds the real folder name.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/gaugefit-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    path = pattern;
  }
  ~Folder() {
    // With an error_code, a failed removal is reported here rather than thrown out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

std::string& Note() {
  static std::string note;
  return note;
}

void PrintEscaped(std::string_view s) {
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5c, so a printed \x00 can only mean a zero byte.
    if (byte == '\n' || (byte >= 0x20 && byte < 0x7f && byte != '\\')) {
      std::fputc(byte, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", byte);
    }
  }
}

}  // namespace

std::string FreshPath(const char* suffix) {
  Folder& folder = TheFolder();
  return folder.path + "/f" + std::to_string(folder.next++) + suffix;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::perror(path.c_str());
    std::abort();
  }
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

std::string_view SplitFields(const std::uint8_t* data, std::size_t size, std::size_t count,
                             std::vector<std::string>* parts) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  parts->clear();
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t nul = rest.find('\0');
    // Without a NUL the rest stays whole: "a\0b" with count 2 gives "a" and "", and returns "b".
    if (nul == std::string_view::npos) {
      parts->emplace_back();
      continue;
    }
    parts->emplace_back(rest.substr(0, nul));
    rest.remove_prefix(nul + 1);
  }
  return rest;
}

bool IsSubsequence(std::string_view needle, std::string_view hay) {
  std::size_t at = 0;
  for (const char c : needle) {
    while (at < hay.size() && hay[at] != c) ++at;
    if (at == hay.size()) return false;
    // Stepping past the match stops one byte serving twice: "aa" is not found in "ba".
    ++at;
  }
  return true;
}

void FuzzNote(std::string note) { Note() = std::move(note); }

void FuzzFail(const char* what, std::string_view before, std::string_view after) {
  std::fprintf(stderr, "\n*** %s\n--- note: ", what);
  PrintEscaped(Note());
  std::fprintf(stderr, "\n--- before (%zu bytes):\n", before.size());
  PrintEscaped(before);
  std::fprintf(stderr, "\n--- after (%zu bytes):\n", after.size());
  PrintEscaped(after);
  std::fprintf(stderr, "\n");
  // abort runs no static destructors, so the folder and its files stay on disk.
  std::abort();
}
