// Where a path really leads on Windows: the system's own final path of the
// file or folder, links and junctions followed.
#include "platform/files/real_path.h"

#include <cerrno>
#include <new>
#include <stdexcept>

#include "platform/files/win32/win_error.h"
#include "platform/text.h"
#include "platform/win_types.h"

FileResult ResolveRealPath(const char* path, std::string* out) {
  if (path == nullptr || *path == '\0') return FileResult{false, EINVAL};
  // Backup semantics let a folder be opened too; no access is asked for.
  const HANDLE h = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FileResult{false, ErrnoFromWin32(::GetLastError())};
  char buffer[32768];
  const DWORD n = ::GetFinalPathNameByHandleA(h, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  const DWORD err = ::GetLastError();
  ::CloseHandle(h);
  if (n == 0) return FileResult{false, ErrnoFromWin32(err)};
  if (n >= sizeof buffer) return FileResult{false, ENAMETOOLONG};
  try {
    std::string real(buffer, n);
    // The system's spelling starts with the long-path prefix "\\?\".
    if (real.compare(0, 4, "\\\\?\\") == 0) real.erase(0, 4);
    *out = real;
    return FileResult{true, 0};
  } catch (const std::bad_alloc&) {
    return FileResult{false, ENOMEM};
  } catch (const std::length_error&) {
    return FileResult{false, ENOMEM};
  }
}

bool IsPathInside(const std::string& path, const std::string& folder) {
  // Windows matches names without regard to letter case.
  if (folder.empty() || path.size() < folder.size()) return false;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    if (AsciiLower(path[i]) != AsciiLower(folder[i])) return false;
  }
  if (path.size() == folder.size() || folder.back() == '\\') return true;
  return path[folder.size()] == '\\';
}
