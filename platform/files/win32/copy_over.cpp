// An atomic copy over an existing file on Windows. The system's CopyFileA
// opens its target for writing and fills it: a full disk or a process ended
// half-way would leave a stump where the old file stood. Here the system's
// copy makes a new temporary file beside the target, which is flushed and
// then moved over the target in one step.
#include <atomic>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/files/files.h"
#include "platform/win_types.h"

namespace {

// Removes a temporary file that did not take the target's place, keeping the
// error that stopped the copy as the thread's last error.
BOOL FailAndRemove(const std::string& temp) {
  const DWORD error = ::GetLastError();
  ::SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(temp.c_str());
  ::SetLastError(error);
  return FALSE;
}

// Writes the copy's bytes to disk, then gives it `attributes`, those of its
// source, as the system's copy does. The copy is opened for the flush with
// its attributes lifted, since a read-only file cannot be opened for it.
bool FlushCopy(const std::string& path, DWORD attributes) {
  if (!::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL)) return false;
  const HANDLE file =
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const BOOL flushed = ::FlushFileBuffers(file);
  const DWORD error = ::GetLastError();
  ::CloseHandle(file);
  if (!flushed) {
    ::SetLastError(error);
    return false;
  }
  return attributes == FILE_ATTRIBUTE_NORMAL || ::SetFileAttributesA(path.c_str(), attributes);
}

BOOL CopyOver(const char* from, const char* to) {
  // The system's copy refuses a target that is a folder, read-only or
  // hidden; the move below would replace the last two, so they are refused
  // here as the copy refuses them.
  const DWORD target = ::GetFileAttributesA(to);
  if (target != INVALID_FILE_ATTRIBUTES &&
      (target & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) != 0) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }

  const std::string path = to;
  const std::size_t slash = path.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  static std::atomic<unsigned> counter{0};
  std::string temp;
  bool copied = false;
  for (int attempt = 0; attempt < 100 && !copied; ++attempt) {
    temp = folder + "." + name + ".tmp" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(counter.fetch_add(1));
    // failIfExists TRUE: a file of that name that is not ours stays alone.
    copied = ::CopyFileA(from, temp.c_str(), TRUE) != FALSE;
    if (!copied) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return FailAndRemove(temp);
    }
  }
  if (!copied) {
    ::SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  // The attributes a file can be given; none left is FILE_ATTRIBUTE_NORMAL.
  constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD source = ::GetFileAttributesA(from);
  const DWORD attributes =
      source == INVALID_FILE_ATTRIBUTES || (source & kSettable) == 0 ? FILE_ATTRIBUTE_NORMAL : source & kSettable;
  if (!FlushCopy(temp, attributes)) return FailAndRemove(temp);
  if (!::MoveFileExA(temp.c_str(), to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return FailAndRemove(temp);
  }
  return TRUE;
}

}  // namespace

BOOL CopyFileOverAtomically(const char* from, const char* to) {
  if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0') {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    return CopyOver(from, to);
  } catch (const std::bad_alloc&) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  } catch (const std::length_error&) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
