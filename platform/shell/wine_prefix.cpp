#include "platform/shell/wine_prefix.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "platform/files/path_case.h"
#include "platform/text.h"

namespace {

// `path` without its trailing '/' ("/" itself stays).
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsAbsolute(const char* value) { return value != nullptr && value[0] == '/'; }

// The folder that drive `letter` (lower case) of the prefix stands for.
bool DriveFolder(const std::string& prefix, char letter, std::string* folder) {
  const std::string asked = prefix + "/dosdevices/" + letter + ":";
  const std::string entry = ResolvePathCase(asked);
  struct stat st;
  if (::lstat(entry.c_str(), &st) == 0) {
    // The entry is normally a symbolic link ("../drive_c", "/mnt/games").
    char* real = ::realpath(entry.c_str(), nullptr);
    if (real == nullptr) return false;  // a link to nowhere
    *folder = WithoutTrailingSlash(real);
    std::free(real);
    return true;
  }
  if (letter != 'c') return false;
  *folder = prefix + "/drive_c";
  return true;
}

}  // namespace

bool GetWinePrefix(std::string* prefix) {
  const char* wine = std::getenv("WINEPREFIX");
  if (IsAbsolute(wine)) {
    *prefix = WithoutTrailingSlash(wine);
    return true;
  }
  const char* home = std::getenv("HOME");
  if (!IsAbsolute(home)) return false;
  *prefix = WithoutTrailingSlash(home);
  if (prefix->back() != '/') *prefix += '/';
  *prefix += ".wine";
  return true;
}

bool WinePathToLocal(const char* windowsPath, char* out, std::size_t outSize) {
  if (out != nullptr && outSize > 0) out[0] = '\0';
  if (windowsPath == nullptr || out == nullptr) return false;

  // Only "X:\..." (or "X:/...") names a place without a current folder.
  const char letter = AsciiLower(windowsPath[0]);
  if (letter < 'a' || letter > 'z' || windowsPath[1] != ':' || (windowsPath[2] != '\\' && windowsPath[2] != '/')) {
    return false;
  }
  std::string prefix;
  std::string drive;
  if (!GetWinePrefix(&prefix) || !DriveFolder(prefix, letter, &drive)) return false;

  std::string local = drive == "/" ? std::string() : drive;
  for (const char* p = windowsPath + 2; *p != '\0'; ++p) local += (*p == '\\') ? '/' : *p;
  local = ResolvePathCase(local);

  if (local.size() + 1 > outSize) return false;
  std::memcpy(out, local.c_str(), local.size() + 1);
  return true;
}
