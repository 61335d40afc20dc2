// Registry reads on Windows: the 32-bit view first, then the plain one.
#include <cstring>
#include <vector>

#include "platform/shell/shell.h"

namespace {

// Reads the value from the key opened with the extra access flag `view`.
LONG ReadFromView(HKEY root, const char* subKey, const char* valueName, REGSAM view, DWORD* type,
                  std::vector<char>* bytes) {
  HKEY key = nullptr;
  LONG status = ::RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE | view, &key);
  if (status != ERROR_SUCCESS) return status;
  DWORD size = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    status = ::RegQueryValueExA(key, valueName, nullptr, type, nullptr, &size);
    if (status != ERROR_SUCCESS) break;
    bytes->resize(size);
    status = ::RegQueryValueExA(key, valueName, nullptr, type, reinterpret_cast<BYTE*>(bytes->data()), &size);
    if (status != ERROR_MORE_DATA) {  // else it grew meanwhile: ask again
      bytes->resize(size);
      break;
    }
  }
  ::RegCloseKey(key);
  return status;
}

}  // namespace

LONG SHGetValueA(HKEY root, const char* subKey, const char* valueName, DWORD* type, void* data, DWORD* size) {
  if (root == nullptr || subKey == nullptr || (data != nullptr && size == nullptr)) return ERROR_INVALID_PARAMETER;
  const char* name = valueName != nullptr ? valueName : "";
  std::vector<char> bytes;
  DWORD found = REG_NONE;
  LONG status = ReadFromView(root, subKey, name, KEY_WOW64_32KEY, &found, &bytes);
  if (status == ERROR_FILE_NOT_FOUND) {
    bytes.clear();
    status = ReadFromView(root, subKey, name, 0, &found, &bytes);
  }
  if (status != ERROR_SUCCESS) return status;
  if (type != nullptr) *type = found;
  if (found != REG_SZ && found != REG_EXPAND_SZ) return ERROR_UNSUPPORTED_TYPE;

  // The stored bytes need not end in a terminator: the text ends at the first
  // one, or with the data.
  const char* nul = static_cast<const char*>(std::memchr(bytes.data(), '\0', bytes.size()));
  const std::size_t length = nul != nullptr ? static_cast<std::size_t>(nul - bytes.data()) : bytes.size();
  const std::size_t needed = length + 1;
  if (data == nullptr) {
    if (size != nullptr) *size = static_cast<DWORD>(needed);
    return ERROR_SUCCESS;
  }
  if (needed > *size) {
    *size = static_cast<DWORD>(needed);
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes.data(), length);
  static_cast<char*>(data)[length] = '\0';
  *size = static_cast<DWORD>(needed);
  return ERROR_SUCCESS;
}
