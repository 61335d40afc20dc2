// File identity and whole-file reads through Win32 handles. Files are opened
// with every sharing mode, so reading never gets in the way of the program
// that owns the file.
#include "platform/files/file_status.h"

#include <cerrno>

#include "platform/files/win32/win_error.h"
#include "platform/win_types.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::int64_t Ticks(const FILETIME& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// One call gives all of it: the volume and file number tell a replaced file
// (a new file number) from the old one, the size and the last write time (in
// 100 ns steps) an edit in place. Under Wine every such call is a round trip
// to its server, so the scan's reads make no more of them than needed.
int StatusOfHandle(HANDLE h, FileStatus* status) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(h, &info)) return LastErrno();
  status->kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kFolder
                 : (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0  ? FileKind::kOther
                                                                         : FileKind::kRegular;
  status->stamp.device = info.dwVolumeSerialNumber;
  status->stamp.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  status->stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  status->stamp.modified = Ticks(info.ftLastWriteTime);
  status->stamp.modifiedFraction = 0;
  status->stamp.changed = Ticks(info.ftCreationTime);
  status->stamp.changedFraction = 0;
  return 0;
}

HANDLE Open(const char* path, DWORD access) {
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too, so that it can be
  // told apart from a missing file.
  return ::CreateFileA(path, access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

int StatFile(const char* path, FileStatus* status) {
  const HANDLE h = Open(path, FILE_READ_ATTRIBUTES);
  if (h == INVALID_HANDLE_VALUE) return LastErrno();
  const int err = StatusOfHandle(h, status);
  ::CloseHandle(h);
  return err;
}

int OpenFileForReading(const char* path, FileHandle* handle, FileStatus* status) {
  *handle = kNoFile;
  const HANDLE h = Open(path, GENERIC_READ);
  if (h == INVALID_HANDLE_VALUE) return LastErrno();
  const int err = StatusOfHandle(h, status);
  if (err != 0) {
    ::CloseHandle(h);
    return err;
  }
  *handle = reinterpret_cast<FileHandle>(h);
  return 0;
}

int ReadOpenFile(FileHandle handle, std::size_t size, std::string* out) {
  const HANDLE h = reinterpret_cast<HANDLE>(handle);
  out->resize(size);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t left = size - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD got = 0;
    if (!::ReadFile(h, &(*out)[done], chunk, &got, nullptr)) return LastErrno();
    if (got == 0) break;
    done += got;
  }
  out->resize(done);
  return 0;
}

void CloseFile(FileHandle handle) {
  if (handle != kNoFile) ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}
