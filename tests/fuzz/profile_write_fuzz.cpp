// Writes one key into arbitrary bytes. A write that succeeds reads back as
// written, and the file keeps every old byte in order except those of one
// line (the old value); a refused write leaves the file as it was.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/profile.h"
#include "platform/profile/profile_edit.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

bool StartsWithUtf16Mark(std::string_view bytes) {
  return bytes.size() >= 2 &&
         ((bytes[0] == '\xff' && bytes[1] == '\xfe') || (bytes[0] == '\xfe' && bytes[1] == '\xff'));
}

// The old bytes that are not in the new file, as one range: what lies between
// the longest common prefix and the longest common suffix.
std::string_view RemovedRange(std::string_view before, std::string_view after) {
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  return before.substr(prefix, before.size() - prefix - suffix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> fields;
  const std::string_view before = SplitFields(data, size, 3, &fields);
  const std::string& section = fields[0];
  const std::string& key = fields[1];
  const std::string& value = fields[2];
  if (value.size() > 1000) return 0;  // read back through a 4 KB buffer

  FuzzNote("[" + section + "] " + key + " = " + value);
  const std::string path = FreshPath(".cfg");
  WriteBytes(path, before);
  const BOOL written = WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str());
  const std::string after = ReadBytes(path);

  if (!written) {
    if (after != before) FuzzFail("a refused write changed the file", before, after);
    if (IsStorableProfileEntry(section, key, value)) FuzzFail("a storable write was refused", before, after);
  } else {
    char back[4096];
    const DWORD n =
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01missing", back, sizeof back, path.c_str());
    if (std::string_view(back, n) != value) FuzzFail("the written value does not read back", before, after);
    // What another process reads: a fresh parse of the same bytes.
    const std::string copy = FreshPath(".cfg");
    WriteBytes(copy, after);
    const DWORD m =
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01missing", back, sizeof back, copy.c_str());
    RemoveFile(copy);
    // Filed fault: bytes written into a UTF-16 file are not turned into
    // UTF-8 in the cached text, so this thread reads back what a new
    // process does not.
    const bool knownUtf16Fault = StartsWithUtf16Mark(before) || StartsWithUtf16Mark(after);
    if (std::string_view(back, m) != value && (FuzzStrict() || !knownUtf16Fault)) {
      FuzzFail("the written value does not read back from a copy", before, after);
    }
    // UTF-16 text is compared as bytes here, where a line end is no single
    // byte: only the read-back is checked for it.
    if (!StartsWithUtf16Mark(before)) {
      const std::string_view removed = RemovedRange(before, after);
      if (removed.find('\n') != std::string_view::npos || removed.find('\r') != std::string_view::npos) {
        FuzzFail("the write removed more than one line's value", before, after);
      }
    }
  }
  RemoveFile(path);
  return 0;
}
