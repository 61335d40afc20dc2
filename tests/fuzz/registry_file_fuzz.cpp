// Looks values up in arbitrary registry file bytes: no crash, no read out of
// bounds, a status from the documented set, and text only with success.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/shell/registry_file.h"
#include "platform/shell/shell.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> fields;
  // An input may start with a key path and a value name of its own.
  const std::string_view hive = SplitFields(data, size, 2, &fields);
  std::vector<std::string> keys = {"Software\\Wow6432Node\\Vendor\\Sim", "Software\\Vendor\\Sim"};
  if (!fields[0].empty()) keys.insert(keys.begin(), fields[0]);
  for (const char* name : {"SetupPath", "EXE Path", ""}) {
    const RegistryValue v = FindRegistryValue(hive, keys, name);
    if (v.status != ERROR_SUCCESS && v.status != ERROR_FILE_NOT_FOUND && v.status != ERROR_INVALID_DATA) {
      FuzzFail("unknown status", hive, std::to_string(v.status));
    }
    if (v.status != ERROR_SUCCESS && !v.text.empty()) FuzzFail("text with a failure", hive, v.text);
  }
  if (!fields[1].empty()) (void)FindRegistryValue(hive, keys, fields[1]);
  return 0;
}
