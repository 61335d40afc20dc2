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

namespace {

constexpr DWORD kDosInfoAttribValid = 0x01;  // valid-flags bit of versions 3 to 5

DWORD ReadLe16(const unsigned char* p) { return static_cast<DWORD>(p[0] | (p[1] << 8)); }
DWORD ReadLe32(const unsigned char* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

// "0x20" or "20": hexadecimal digits, all of them, at least one.
bool ParseHexText(const unsigned char* text, std::size_t size, DWORD* out) {
  std::size_t i = 0;
  if (size >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
  if (i == size || size - i > 8) return false;
  DWORD value = 0;
  for (; i < size; ++i) {
    const unsigned char c = text[i];
    DWORD digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    value = (value << 4) | digit;
  }
  *out = value;
  return true;
}

}  // namespace

bool ParseDosAttrib(const unsigned char* value, std::size_t size, DWORD* attributes) {
  const void* nul = std::memchr(value, '\0', size);
  const std::size_t textLen =
      nul == nullptr ? size : static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - value);
  if (nul == nullptr || textLen + 1 == size) return ParseHexText(value, textLen, attributes);

  // Binary form: after the terminated text comes a 16-bit version (aligned to
  // 2), the record's 16-bit level, which repeats the version, and the record
  // itself aligned to 4. Every record holds the attribute word as its first
  // (version 1) or second (later versions, after a flags word) 32-bit field.
  std::size_t off = (textLen + 1 + 1) & ~static_cast<std::size_t>(1);
  if (off + 4 > size) return false;
  const DWORD version = ReadLe16(value + off);
  const DWORD level = ReadLe16(value + off + 2);
  if (version != level || version < 1 || version > 5) return false;
  off = (off + 4 + 3) & ~static_cast<std::size_t>(3);
  if (version == 1) {
    if (off + 4 > size) return false;
    *attributes = ReadLe32(value + off);
    return true;
  }
  if (off + 8 > size) return false;
  const DWORD flags = ReadLe32(value + off);
  const DWORD stored = ReadLe32(value + off + 4);
  // Version 2 has no valid-flags word; from version 3 on the attribute word
  // counts only when its valid bit is set.
  *attributes = (version == 2 || (flags & kDosInfoAttribValid) != 0) ? stored : 0;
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

bool EntryAttributes(const std::string& path, const char* name, DWORD* attributes, int dirFd) {
  struct stat st;
  if (dirFd >= 0) {
    if (::fstatat(dirFd, name, &st, 0) != 0 && ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  } else if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) {
    return false;
  }

  DWORD word = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if ((st.st_mode & 0222) == 0) word |= FILE_ATTRIBUTE_READONLY;
  if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
    word |= FILE_ATTRIBUTE_HIDDEN;
  }

  unsigned char blob[256];
  const ssize_t n = ReadDosAttribValue(path, name, dirFd, blob, sizeof blob);
  DWORD stored = 0;
  if (n > 0 && ParseDosAttrib(blob, static_cast<std::size_t>(n), &stored)) {
    // The entry's type decides the folder bit, and "normal" means no other bit.
    word |= stored & ~(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_NORMAL);
  }
  *attributes = word == 0 ? FILE_ATTRIBUTE_NORMAL : word;
  return true;
}
