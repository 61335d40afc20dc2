// Registry reads on Windows: the 32-bit view first, then the plain one.
#include <algorithm>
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

  // The data of any type is returned, as the system's own SHGetValueA does;
  // data that holds no terminator gets one, so the text always ends inside
  // the caller's buffer.
  if (std::find(bytes.begin(), bytes.end(), '\0') == bytes.end()) bytes.push_back('\0');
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
