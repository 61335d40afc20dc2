// On Windows the simulators' registry paths are paths of this machine.
#include "platform/shell/wine_prefix.h"

#include <cstring>

bool GetWinePrefix(std::string* prefix) {
  prefix->clear();
  return false;
}

bool WinePathToLocal(const char* windowsPath, char* out, std::size_t outSize) {
  if (out != nullptr && outSize > 0) out[0] = '\0';
  if (windowsPath == nullptr || out == nullptr) return false;
  const std::size_t length = std::strlen(windowsPath);
  if (length == 0 || length + 1 > outSize) return false;
  std::memcpy(out, windowsPath, length + 1);
  return true;
}
