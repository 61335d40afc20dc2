// The system calls through which files are read, written, copied and checked.
// Every call of the file reader, the atomic writer and the profile cache goes
// through this one table, so that a test can make any of them fail (the Nth
// write with ENOSPC, a stat with EIO) and check that no byte is lost and the
// failure is reported. The table starts out holding the real calls.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

struct SysCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buf, std::size_t count);
  ssize_t (*write)(int fd, const void* buf, std::size_t count);
  int (*fstat)(int fd, struct stat* st);
  int (*stat)(const char* path, struct stat* st);
  int (*lstat)(const char* path, struct stat* st);
  ssize_t (*readlink)(const char* path, char* buf, std::size_t size);
  // fsync of a file's data, and of a folder after a rename into it.
  int (*fsync)(int fd);
  int (*fsyncFolder)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  // The inode flags word (FS_IOC_GETFLAGS) of an open file.
  int (*getFlags)(int fd, int* flags);
  int (*access)(const char* path, int how);
  // Extended attributes: listed and read from a path (not following a
  // link), set on an open file.
  ssize_t (*llistxattr)(const char* path, char* list, std::size_t size);
  ssize_t (*lgetxattr)(const char* path, const char* name, void* value, std::size_t size);
  int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size, int flags);
  DIR* (*opendir)(const char* path);
  // Null at the end of the folder, or with errno set on failure.
  dirent* (*readdir)(DIR* dir);
  // getdents64 on an open folder: bytes of records read, 0 at the end, -1
  // with errno on failure.
  ssize_t (*getdents)(int fd, void* buf, std::size_t size);
  // kill(pid, 0): whether a process still exists.
  int (*kill)(pid_t pid, int sig);
};

// The table in force. Tests replace entries through SwapSysCalls.
const SysCalls& Sys();

// True while the table holds the real calls. Work that reaches the kernel
// by other ways (reading files ahead) is done only then, so a test's failing
// calls are never gone around.
bool RealSysCallsInForce();

// Installs `calls` and returns the table that was in force. Only for tests,
// and only while no other thread uses files.
SysCalls SwapSysCalls(const SysCalls& calls);
