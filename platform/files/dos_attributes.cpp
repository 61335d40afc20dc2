#include "platform/files/dos_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/files/files.h"

bool ParseDosAttrib(const unsigned char* value, std::size_t size, DWORD* attributes) {
  // "0x" and hexadecimal digits up to the first other byte (the terminator
  // of the binary form, say); only the low 32 bits of a longer number count.
  if (size < 2 || value[0] != '0' || value[1] != 'x') return false;
  DWORD word = 0;
  for (std::size_t i = 2; i < size; ++i) {
    const unsigned char c = value[i];
    DWORD digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      break;
    }
    word = (word << 4) | digit;
  }
  *attributes = word;
  return true;
}

namespace {

// Reads the entry's stored DOS attributes into `blob`, as getxattr does:
// relative to its open folder where the kernel offers that (getxattrat, from
// Linux 6.13), which spares the walk along the whole path; else by the path.
ssize_t ReadDosAttribValue(const std::string& path, const char* name, int dirFd, unsigned char* blob,
                           std::size_t size) {
#if defined(__x86_64__) || defined(__aarch64__)
  constexpr long kGetxattrat = 464;  // on both, as on every architecture that has the call
  static std::atomic<bool> unavailable{false};
  if (dirFd >= 0 && !unavailable.load(std::memory_order_relaxed)) {
    struct {
      std::uint64_t value;
      std::uint32_t size;
      std::uint32_t flags;
    } args{reinterpret_cast<std::uintptr_t>(blob), static_cast<std::uint32_t>(size), 0};
    const long n = ::syscall(kGetxattrat, dirFd, name, 0, "user.DOSATTRIB", &args, sizeof args);
    if (n >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<ssize_t>(n);
    // An older kernel, or a filter that refuses the calls it does not know:
    // from now on only the path is used.
    unavailable.store(true, std::memory_order_relaxed);
  }
#else
  (void)name;
  (void)dirFd;
#endif
  return ::getxattr(path.c_str(), "user.DOSATTRIB", blob, size);
}

}  // namespace

bool EntryAttributes(const std::string& path, const char* name, DWORD* attributes, int dirFd, EntryType type) {
  // A link shows what it leads to, and a link to a folder is also a reparse
  // point; a link that leads nowhere (dangling, or a loop) is no entry. Only
  // an entry whose type the folder listing did not give needs a second call
  // to tell a link.
  struct stat st;
  const auto status = [&](bool followLink) {
    if (dirFd >= 0) return ::fstatat(dirFd, name, &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
    return (followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0;
  };
  bool link = type == EntryType::kLink;
  if (type == EntryType::kUnknown) {
    if (!status(false)) return false;
    link = S_ISLNK(st.st_mode);
  }
  if ((type != EntryType::kUnknown || link) && !status(true)) return false;

  DWORD word = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (link && S_ISDIR(st.st_mode)) word |= FILE_ATTRIBUTE_REPARSE_POINT;
  if ((st.st_mode & 0222) == 0) word |= FILE_ATTRIBUTE_READONLY;
  if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
    word |= FILE_ATTRIBUTE_HIDDEN;
  }

  unsigned char blob[256];
  const ssize_t n = ReadDosAttribValue(path, name, dirFd, blob, sizeof blob);
  DWORD stored = 0;
  if (n > 0 && ParseDosAttrib(blob, static_cast<std::size_t>(n), &stored)) word |= stored & kStoredDosAttributes;
  *attributes = word;
  return true;
}
