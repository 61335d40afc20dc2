#include "platform/files/sys_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/files/folder_walk_linux.h"

namespace {

// Every call goes through the C library's own wrapper, never a raw system
// call: a tool that watches or fails the program's file calls by standing in
// for those wrappers (as fault-injection harnesses do) sees each one.

// Reads and status calls inside a FolderWalkScope's folder walk from it.
int RealOpen(const char* path, int flags, mode_t mode) {
  int folder = -1;
  const char* rest = nullptr;
  if ((flags & O_ACCMODE) == O_RDONLY && (flags & O_CREAT) == 0 && WalkFromScopeFolder(path, &folder, &rest)) {
    return ::openat(folder, rest, flags, mode);
  }
  return ::open(path, flags, mode);
}
ssize_t RealRead(int fd, void* buf, std::size_t count) { return ::read(fd, buf, count); }
ssize_t RealWrite(int fd, const void* buf, std::size_t count) { return ::write(fd, buf, count); }
int RealFstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int RealStat(const char* path, struct stat* st) {
  int folder = -1;
  const char* rest = nullptr;
  if (WalkFromScopeFolder(path, &folder, &rest)) return ::fstatat(folder, rest, st, 0);
  return ::stat(path, st);
}
int RealLstat(const char* path, struct stat* st) {
  int folder = -1;
  const char* rest = nullptr;
  if (WalkFromScopeFolder(path, &folder, &rest)) return ::fstatat(folder, rest, st, AT_SYMLINK_NOFOLLOW);
  return ::lstat(path, st);
}
ssize_t RealReadlink(const char* path, char* buf, std::size_t size) { return ::readlink(path, buf, size); }
int RealGetFlags(int fd, int* flags) { return ::ioctl(fd, FS_IOC_GETFLAGS, flags); }
ssize_t RealGetdents(int fd, void* buf, std::size_t size) { return ::getdents64(fd, buf, size); }

SysCalls RealCalls() {
  SysCalls c{};
  c.open = RealOpen;
  c.close = ::close;
  c.read = RealRead;
  c.write = RealWrite;
  c.fstat = RealFstat;
  c.stat = RealStat;
  c.lstat = RealLstat;
  c.readlink = RealReadlink;
  c.fsync = ::fsync;
  c.fsyncFolder = ::fsync;
  c.rename = ::rename;
  c.link = ::link;
  c.unlink = ::unlink;
  c.fchmod = ::fchmod;
  c.fchown = ::fchown;
  c.getFlags = RealGetFlags;
  c.access = ::access;
  c.llistxattr = ::llistxattr;
  c.lgetxattr = ::lgetxattr;
  c.fsetxattr = ::fsetxattr;
  c.opendir = ::opendir;
  c.readdir = ::readdir;
  c.getdents = RealGetdents;
  c.kill = ::kill;
  return c;
}

SysCalls& Table() {
  static SysCalls calls = RealCalls();
  return calls;
}

bool& RealInForce() {
  static bool real = true;
  return real;
}

}  // namespace

const SysCalls& Sys() { return Table(); }

bool RealSysCallsInForce() { return RealInForce(); }

SysCalls SwapSysCalls(const SysCalls& calls) {
  const SysCalls old = Table();
  Table() = calls;
  // The table holds only pointers: equal bytes are equal calls.
  const SysCalls real = RealCalls();
  RealInForce() = std::memcmp(&calls, &real, sizeof real) == 0;
  return old;
}
