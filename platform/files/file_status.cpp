/*
 * Turns stat results into a kind and a change stamp, and reads files through descriptors.
 * OpenFileForReading takes the status from the descriptor itself, so it describes the very file
 * ReadOpenFile then reads, even if the path is replaced in between; CloseFile ends the sequence.
 * Failures come back as errno values, except from OpenForReading, which returns -1 and leaves
 * errno set.
 */
#include "platform/files/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/open_for_reading_linux.h"
#include "platform/files/sys_calls.h"

namespace {

FileStatus StatusOf(const struct stat& st) {
  FileStatus status;
  status.kind = S_ISREG(st.st_mode) ? FileKind::kRegular : S_ISDIR(st.st_mode) ? FileKind::kFolder : FileKind::kOther;
  status.stamp.device = static_cast<std::uint64_t>(st.st_dev);
  status.stamp.file = static_cast<std::uint64_t>(st.st_ino);
  status.stamp.size = static_cast<std::uint64_t>(st.st_size);
  // Seconds and nanoseconds stay separate, so two edits within one second can still differ.
  status.stamp.modified = st.st_mtim.tv_sec;
  status.stamp.modifiedFraction = st.st_mtim.tv_nsec;
  status.stamp.changed = st.st_ctim.tv_sec;
  status.stamp.changedFraction = st.st_ctim.tv_nsec;
  return status;
}

}  // namespace

int OpenForReading(const char* path) {
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  const int fd = Sys().open(path, kFlags | O_NOFOLLOW, 0);
  if (fd >= 0 || errno != ELOOP) return fd;
  // A link (or a loop of them): what it leads to is looked at first.
  struct stat st;
  if (Sys().stat(path, &st) != 0) return -1;
  // A link to a pipe or device fails here with EINVAL, without being opened.
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return Sys().open(path, kFlags, 0);
}

int StatFile(const char* path, FileStatus* status) {
  struct stat st;
  if (Sys().stat(path, &st) != 0) return errno;
  *status = StatusOf(st);
  return 0;
}

int OpenFileForReading(const char* path, FileHandle* handle, FileStatus* status) {
  // A pipe under the name does not hang the caller; the caller refuses it as
  // not a regular file.
  const int fd = OpenForReading(path);
  *handle = kNoFile;
  if (fd < 0) return errno;
  struct stat st;
  if (Sys().fstat(fd, &st) != 0) {
    // The close may overwrite errno, so the fstat error is saved first.
    const int err = errno;
    Sys().close(fd);
    return err;
  }
  *status = StatusOf(st);
  *handle = fd;
  return 0;
}

int ReadOpenFile(FileHandle handle, std::size_t size, std::string* out) {
  const int fd = static_cast<int>(handle);
  out->resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = Sys().read(fd, &(*out)[done], size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Cuts the unread tail: with size 10 and 6 bytes left, the second read returns 0 and `out`
  // shrinks to 6.
  out->resize(done);
  return 0;
}

void CloseFile(FileHandle handle) {
  if (handle != kNoFile) Sys().close(static_cast<int>(handle));
}
