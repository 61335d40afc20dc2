// Reads keys out of arbitrary bytes. A value comes back terminated and within
// the buffer; a smaller buffer gives a prefix of what a larger one gives; the
// order of the look-ups changes no answer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/profile/profile.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/profile_names.h"

namespace {

constexpr DWORD kLarge = 4096;

std::string Read(const std::string& section, const std::string& key, DWORD size, const std::string& path) {
  std::vector<char> buffer(size + 1, '\x55');
  const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "dflt", buffer.data(), size, path.c_str());
  if (n >= size || buffer[n] != '\0') FuzzFail("read overran its buffer or was not terminated", key, path);
  if (buffer[size] != '\x55') FuzzFail("read wrote past the buffer size", key, path);
  return std::string(buffer.data(), n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> fields;
  const std::string_view file = SplitFields(data, size, 2, &fields);
  auto names = NamesInText(file, 24);
  names.emplace_back(fields[0], fields[1]);

  const std::string path = FreshPath(".cfg");
  const std::string fresh = FreshPath(".cfg");
  WriteBytes(path, file);
  WriteBytes(fresh, file);
  const DWORD small = static_cast<DWORD>(size % 13) + 1;
  for (const auto& [section, key] : names) {
    const std::string whole = Read(section, key, kLarge, path);
    const std::string cut = Read(section, key, small, path);
    if (whole.compare(0, cut.size(), cut) != 0) FuzzFail("a smaller buffer is not a prefix", whole, cut);
    if (GetPrivateProfileStringA(section.c_str(), key.c_str(), "dflt", nullptr, 10, path.c_str()) != 0) {
      FuzzFail("a null buffer got a value", key, whole);
    }
  }
  // The second copy is read in the reverse order: sections index their keys
  // on first use, and the order of use must not change any answer.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    const std::string again = Read(it->first, it->second, kLarge, fresh);
    const std::string whole = Read(it->first, it->second, kLarge, path);
    if (again != whole) FuzzFail("two copies of one file read differently", whole, again);
  }
  RemoveFile(path);
  RemoveFile(fresh);
  return 0;
}
