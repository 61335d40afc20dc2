// The application-data folder: the user's XDG config folder.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/shell/shell.h"

namespace {

constexpr int kCsidlFlagMask = 0xFF00;  // CSIDL_FLAG_CREATE and the like

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates `folder` and every missing parent with mode 0700, as the XDG
// convention asks for a config folder that is not there yet.
bool MakeFolders(const std::string& folder) {
  if (IsFolder(folder)) return true;
  std::size_t pos = 1;
  for (;;) {
    const std::size_t slash = folder.find('/', pos);
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && !IsFolder(part)) {
      if (::mkdir(part.c_str(), 0700) != 0) {
        if (errno != EEXIST || !IsFolder(part)) return false;  // EEXIST: made meanwhile
      } else {
        ::chmod(part.c_str(), 0700);  // exactly 0700, whatever the umask
      }
    }
    if (slash == std::string::npos) return true;
    pos = slash + 1;
  }
}

}  // namespace

HRESULT SHGetFolderPathA(HWND /*owner*/, int csidl, HANDLE /*token*/, DWORD /*flags*/, char* path) {
  if (path == nullptr) return E_INVALIDARG;
  path[0] = '\0';
  if ((csidl & ~kCsidlFlagMask) != CSIDL_APPDATA) return E_INVALIDARG;

  std::string folder;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else if (home != nullptr && home[0] == '/') {
    folder = home;
    if (folder.back() != '/') folder += '/';
    folder += ".config";
  } else {
    return E_PATH_NOT_FOUND;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();

  if (folder.size() + 1 > MAX_PATH) return E_FILENAME_EXCED_RANGE;
  if (!MakeFolders(folder)) return E_PATH_NOT_FOUND;
  std::memcpy(path, folder.c_str(), folder.size() + 1);
  return S_OK;
}
