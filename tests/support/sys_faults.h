// Fault injection for the file layer's system calls: counts every call by
// kind and makes a chosen one (the Nth of a kind) fail with a chosen errno,
// through the table of platform/files/sys_calls.h. One object at a time,
// used on one thread.
#pragma once

#include <array>

enum class SysCallKind {
  kOpen,
  kClose,
  kRead,
  kWrite,
  kFstat,
  kStat,
  kLstat,
  kReadlink,
  kFsync,
  kFsyncFolder,
  kRename,
  kLink,
  kUnlink,
  kFchmod,
  kFchown,
  kGetFlags,
  kAccess,
  kListXattr,
  kGetXattr,
  kSetXattr,
  kOpenDir,
  kReadDir,
  kGetdents,
  kKill,
  kCount
};

const char* SysCallName(SysCallKind kind);

class SysFaults {
 public:
  // Installs the counting calls; the destructor puts the real ones back.
  SysFaults();
  ~SysFaults();
  SysFaults(const SysFaults&) = delete;
  SysFaults& operator=(const SysFaults&) = delete;

  // Sets every count to 0 and cancels any planned failure.
  void Reset();
  // From now on, the `nth` call (1 for the next) of `kind` fails with `error`
  // instead of being made. Counts restart at 0.
  void FailNth(SysCallKind kind, int nth, int error);
  // Calls of `kind` since the last Reset or FailNth.
  int Count(SysCallKind kind) const;
  // Whether the planned failure has happened.
  bool Fired() const;
};
