// Registry reads from the Wine prefix's machine hive (system.reg).
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/shell/registry_file.h"
#include "platform/shell/shell.h"
#include "platform/shell/wine_prefix.h"
#include "platform/text.h"

namespace {

// The keys to try for `subKey`, in order: a 32-bit program on 64-bit Windows
// sees "Software\X" at "Software\Wow6432Node\X", so that view comes first.
std::vector<std::string> KeysToTry(const char* subKey) {
  std::vector<std::string> keys;
  const char* const kSoftware = "Software\\";
  if (StartsWithNoCase(subKey, kSoftware)) {
    const char* rest = subKey + std::strlen(kSoftware);
    if (!StartsWithNoCase(rest, "Wow6432Node\\")) {
      keys.push_back(std::string("Software\\Wow6432Node\\") + rest);
    }
  }
  keys.push_back(subKey);
  return keys;
}

}  // namespace

LONG SHGetValueA(HKEY root, const char* subKey, const char* valueName, DWORD* type, void* data, DWORD* size) {
  if (root != HKEY_LOCAL_MACHINE || subKey == nullptr || (data != nullptr && size == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  std::string prefix;
  if (!GetWinePrefix(&prefix)) return ERROR_FILE_NOT_FOUND;
  // The hive is read whole at every look-up. Wine's own are a few megabytes;
  // a damaged or planted one of gigabytes is refused by its size, unread,
  // rather than held in memory for as long as it takes to read.
  std::string hive;
  if (!ReadWholeFile(prefix + "/system.reg", &hive)) return ERROR_FILE_NOT_FOUND;

  RegistryValue value = FindRegistryValue(hive, KeysToTry(subKey), valueName != nullptr ? valueName : "");
  if (value.status != ERROR_SUCCESS) return value.status;
  if (type != nullptr) *type = value.type;
  // The data as stored: quoted text ends with the terminator the file leaves
  // out. Data of any type is returned, as the Windows side's function does;
  // data that holds no terminator at all gets one, so that the caller always
  // has text that ends inside its buffer.
  std::string& bytes = value.text;
  if (value.quoted || bytes.find('\0') == std::string::npos) bytes.push_back('\0');
  const std::size_t needed = bytes.size();
  if (data == nullptr) {
    if (size != nullptr) *size = static_cast<DWORD>(needed);
    return ERROR_SUCCESS;
  }
  if (needed > *size) {
    *size = static_cast<DWORD>(needed);
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes.data(), needed);
  *size = static_cast<DWORD>(needed);
  return ERROR_SUCCESS;
}
