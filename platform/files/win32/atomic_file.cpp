// Whole-file reads and atomic replacement on Windows: the new content goes to
// a temporary file in the target's folder, is flushed to disk, and is then
// moved over the target in one step with MoveFileExA.
#include "platform/files/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/files/win32/win_error.h"
#include "platform/win_types.h"

namespace {

FileResult Fail(int err) { return FileResult{false, err}; }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes a handle when the scope ends.
struct HandleGuard {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~HandleGuard() {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
};

FileResult WriteAll(HANDLE h, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const std::size_t left = data.size() - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteFile(h, data.data() + done, chunk, &written, nullptr)) return Fail(LastErrno());
    if (written == 0) return Fail(EIO);
    done += written;
  }
  return FileResult{true, 0};
}

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

}  // namespace

bool IsNoSuchFileError(int error) { return error == ENOENT || error == ENOTDIR; }

FileResult ReadWholeFile(const std::string& path, std::string* out, std::size_t maxBytes) {
  out->clear();
  HandleGuard file;
  file.h =
      ::CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file.h == INVALID_HANDLE_VALUE) return Fail(LastErrno());
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file.h, &info)) return Fail(LastErrno());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Fail(EISDIR);
  if (::GetFileType(file.h) != FILE_TYPE_DISK) return Fail(EINVAL);
  const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > maxBytes) return Fail(EFBIG);
  try {
    if (size > 0) out->reserve(static_cast<std::size_t>(size));
    char buf[65536];
    for (;;) {
      DWORD got = 0;
      if (!::ReadFile(file.h, buf, sizeof buf, &got, nullptr)) return Fail(LastErrno());
      if (got == 0) break;
      if (out->size() + got > maxBytes) return Fail(EFBIG);
      out->append(buf, got);
    }
  } catch (const std::bad_alloc&) {
    return Fail(ENOMEM);
  } catch (const std::length_error&) {
    return Fail(ENOMEM);
  }
  return FileResult{true, 0};
}

FileResult CheckFileReplaceable(const char* path) {
  if (path == nullptr || *path == '\0') return Fail(EINVAL);
  const DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD err = ::GetLastError();
    // A missing file would be created: fine when its folder is there.
    if (err != ERROR_FILE_NOT_FOUND) return Fail(ErrnoFromWin32(err));
    return FileResult{true, 0};
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Fail(EISDIR);
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return Fail(EACCES);
  // A file another program has open for writing is refused: its changes
  // would be lost, or mixed with ours. Opening it without write sharing
  // fails while any writer holds it.
  const HANDLE probe = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return Fail(LastErrno());
  ::CloseHandle(probe);
  return FileResult{true, 0};
}

namespace {

FileResult WriteViaTemporary(const std::string& path, std::string_view data, AtomicWrite how) {
  const DWORD oldAttributes = ::GetFileAttributesA(path.c_str());
  const bool exists = oldAttributes != INVALID_FILE_ATTRIBUTES;
  if (exists && how == AtomicWrite::kCreateNew) return Fail(EEXIST);
  // Refused before anything is written: a folder, a read-only file, a file
  // another program has open for writing.
  const FileResult replaceable = CheckFileReplaceable(path.c_str());
  if (!replaceable.ok) return replaceable;

  const std::size_t slash = LastSeparator(path);
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  static std::atomic<unsigned> counter{0};
  std::string tempPath;
  HandleGuard temp;
  for (int attempt = 0; attempt < 100 && temp.h == INVALID_HANDLE_VALUE; ++attempt) {
    tempPath = folder + "." + name + ".tmp" + std::to_string(::GetCurrentProcessId()) + "-" +
               std::to_string(counter.fetch_add(1));
    temp.h = ::CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (temp.h == INVALID_HANDLE_VALUE) {
      const DWORD err = ::GetLastError();
      if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return Fail(ErrnoFromWin32(err));
    }
  }
  if (temp.h == INVALID_HANDLE_VALUE) return Fail(EEXIST);

  FileResult r = WriteAll(temp.h, data);
  if (r.ok && !::FlushFileBuffers(temp.h)) r = Fail(LastErrno());
  if (!::CloseHandle(temp.h) && r.ok) r = Fail(LastErrno());
  temp.h = INVALID_HANDLE_VALUE;
  // The replacement keeps the old file's attributes (hidden, archive, ...).
  if (r.ok && exists && !::SetFileAttributesA(tempPath.c_str(), oldAttributes)) r = Fail(LastErrno());
  const DWORD moveFlags =
      how == AtomicWrite::kCreateNew ? MOVEFILE_WRITE_THROUGH : MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (r.ok && !::MoveFileExA(tempPath.c_str(), path.c_str(), moveFlags)) r = Fail(LastErrno());
  if (!r.ok) {
    ::SetFileAttributesA(tempPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(tempPath.c_str());
  }
  return r;
}

}  // namespace

FileResult CopyFileOverAtomically(const char* from, const char* to) {
  if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0') return Fail(EINVAL);
  // The system's copy refuses a hidden target; the replacement below refuses
  // a read-only one and a folder itself.
  const DWORD target = ::GetFileAttributesA(to);
  if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_HIDDEN) != 0) return Fail(EACCES);
  std::string bytes;
  FileResult r = ReadWholeFile(from, &bytes);
  if (r.ok) r = WriteFileAtomically(to, bytes, AtomicWrite::kReplaceLink);
  // A folder as source or target is access denied, as the system's copy says.
  if (!r.ok && r.error == EISDIR) r.error = EACCES;
  return r;
}

FileResult ReplaceFileAtomically(const std::string& path, std::string_view data) {
  return WriteFileAtomically(path, data, AtomicWrite::kFollowLink);
}

// Links are rare on Windows and the system replaces a link itself, not what it
// points to: kFollowLink and kReplaceLink act alike here. kCreateNew moves the
// new file into place only where nothing is, so nothing is ever clobbered.
FileResult WriteFileAtomically(const std::string& path, std::string_view data, AtomicWrite how) {
  try {
    return WriteViaTemporary(path, data, how);
  } catch (const std::bad_alloc&) {
    return Fail(ENOMEM);
  } catch (const std::length_error&) {
    return Fail(ENOMEM);
  }
}
