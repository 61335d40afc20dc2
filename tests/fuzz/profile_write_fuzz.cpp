// Writes one key into arbitrary bytes. A write that succeeds reads back as
// written, and the file keeps every old byte in order except those of one
// line (the old value); a refused write leaves the file as it was.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/profile.h"
#include "platform/profile/profile_edit.h"
#include "platform/profile/profile_text.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

// The key as it is written, blanks trimmed: a byte-order mark right after
// leading blanks still lands at the start of the line.
bool StartsWithMarkBytes(const std::string& key) {
  const std::string_view k = TrimProfileBlanks(key);
  return k.rfind("\xFF\xFE", 0) == 0 || k.rfind("\xFE\xFF", 0) == 0 || k.rfind("\xEF\xBB\xBF", 0) == 0;
}

bool HasHighByte(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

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
    // A UTF-16 file holds characters: bytes that are no UTF-8 cannot be
    // stored in it as they are, and such a write is refused.
    const bool notText = StartsWithUtf16Mark(before) && HasHighByte(section + key + value);
    // A key that begins with the bytes of a byte-order mark, placed at the
    // very start of a plain file, would make it read as another encoding.
    const bool markAtStart = !StartsWithUtf16Mark(before) && StartsWithMarkBytes(key);
    if (IsStorableProfileEntry(section, key, value) && !notText && !markAtStart) {
      FuzzFail("a storable write was refused", before, after);
    }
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
    if (std::string_view(back, m) != value) {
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
