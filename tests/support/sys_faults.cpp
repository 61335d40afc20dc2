/*
 * Swaps the program's table of system calls for one that counts calls by kind and can make a
 * chosen one fail with a given errno. Each replacement asks Hit first and, unless told to fail,
 * passes its arguments on to the saved real table. All of it shares g_state, which exists only
 * while a SysFaults lives, so only one such object may exist at a time.
 */
#include "tests/support/sys_faults.h"

#include <cerrno>

#include "platform/files/sys_calls.h"

namespace {

struct FaultState {
  SysCalls real{};
  std::array<int, static_cast<int>(SysCallKind::kCount)> counts{};
  // kCount is not the kind of any call, so as a default it matches nothing and no call fails.
  SysCallKind failKind = SysCallKind::kCount;
  int failAt = 0;
  int failError = 0;
  bool fired = false;
};

// The replacement lambdas capture nothing and reach their state through this pointer; it is null
// while no SysFaults lives.
FaultState* g_state = nullptr;

// Counts the call; true (errno set) when it is the one to fail.
bool Hit(SysCallKind kind) {
  // Counting starts at 1 and includes the failing call. With failAt 2 the first call goes through,
  // the second fails and the third goes through again.
  const int n = ++g_state->counts[static_cast<std::size_t>(kind)];
  if (kind != g_state->failKind || n != g_state->failAt) return false;
  g_state->fired = true;
  errno = g_state->failError;
  return true;
}

const SysCalls& Real() { return g_state->real; }

SysCalls CountingCalls() {
  SysCalls c{};
  c.open = [](const char* p, int f, mode_t m) { return Hit(SysCallKind::kOpen) ? -1 : Real().open(p, f, m); };
  // A failed close still frees the descriptor, as the kernel's does.
  c.close = [](int fd) {
    if (!Hit(SysCallKind::kClose)) return Real().close(fd);
    // The real close may change errno, so the injected value is set aside and put back after it.
    const int err = errno;
    Real().close(fd);
    errno = err;
    return -1;
  };
  c.read = [](int fd, void* b, std::size_t n) -> ssize_t {
    return Hit(SysCallKind::kRead) ? -1 : Real().read(fd, b, n);
  };
  c.write = [](int fd, const void* b, std::size_t n) -> ssize_t {
    return Hit(SysCallKind::kWrite) ? -1 : Real().write(fd, b, n);
  };
  c.fstat = [](int fd, struct stat* st) { return Hit(SysCallKind::kFstat) ? -1 : Real().fstat(fd, st); };
  c.stat = [](const char* p, struct stat* st) { return Hit(SysCallKind::kStat) ? -1 : Real().stat(p, st); };
  c.lstat = [](const char* p, struct stat* st) { return Hit(SysCallKind::kLstat) ? -1 : Real().lstat(p, st); };
  c.readlink = [](const char* p, char* b, std::size_t n) -> ssize_t {
    return Hit(SysCallKind::kReadlink) ? -1 : Real().readlink(p, b, n);
  };
  c.fsync = [](int fd) { return Hit(SysCallKind::kFsync) ? -1 : Real().fsync(fd); };
  c.fsyncFolder = [](int fd) { return Hit(SysCallKind::kFsyncFolder) ? -1 : Real().fsyncFolder(fd); };
  c.rename = [](const char* a, const char* b) { return Hit(SysCallKind::kRename) ? -1 : Real().rename(a, b); };
  c.link = [](const char* a, const char* b) { return Hit(SysCallKind::kLink) ? -1 : Real().link(a, b); };
  c.unlink = [](const char* p) { return Hit(SysCallKind::kUnlink) ? -1 : Real().unlink(p); };
  c.fchmod = [](int fd, mode_t m) { return Hit(SysCallKind::kFchmod) ? -1 : Real().fchmod(fd, m); };
  c.fchown = [](int fd, uid_t u, gid_t g) { return Hit(SysCallKind::kFchown) ? -1 : Real().fchown(fd, u, g); };
  c.getFlags = [](int fd, int* f) { return Hit(SysCallKind::kGetFlags) ? -1 : Real().getFlags(fd, f); };
  c.access = [](const char* p, int how) { return Hit(SysCallKind::kAccess) ? -1 : Real().access(p, how); };
  c.llistxattr = [](const char* p, char* l, std::size_t n) -> ssize_t {
    return Hit(SysCallKind::kListXattr) ? -1 : Real().llistxattr(p, l, n);
  };
  c.lgetxattr = [](const char* p, const char* name, void* v, std::size_t n) -> ssize_t {
    return Hit(SysCallKind::kGetXattr) ? -1 : Real().lgetxattr(p, name, v, n);
  };
  c.fsetxattr = [](int fd, const char* name, const void* v, std::size_t n, int f) {
    return Hit(SysCallKind::kSetXattr) ? -1 : Real().fsetxattr(fd, name, v, n, f);
  };
  c.opendir = [](const char* p) -> DIR* { return Hit(SysCallKind::kOpenDir) ? nullptr : Real().opendir(p); };
  // readdir also returns null at the end of a folder; only the errno set by Hit tells the caller
  // that this is a failure.
  c.readdir = [](DIR* d) -> dirent* { return Hit(SysCallKind::kReadDir) ? nullptr : Real().readdir(d); };
  c.getdents = [](int fd, void* b, std::size_t n) -> ssize_t {
    return Hit(SysCallKind::kGetdents) ? -1 : Real().getdents(fd, b, n);
  };
  c.kill = [](pid_t pid, int sig) { return Hit(SysCallKind::kKill) ? -1 : Real().kill(pid, sig); };
  return c;
}

}  // namespace

const char* SysCallName(SysCallKind kind) {
  static const char* const kNames[] = {"open",      "close",     "read",    "write",       "fstat",    "stat",
                                       "lstat",     "readlink",  "fsync",   "fsyncFolder", "rename",   "link",
                                       "unlink",    "fchmod",    "fchown",  "getFlags",    "access",   "llistxattr",
                                       "lgetxattr", "fsetxattr", "opendir", "readdir",     "getdents", "kill"};
  // Catches a missing or extra name but not two swapped ones: the names must stand in the order of
  // the enum's values.
  static_assert(sizeof kNames / sizeof kNames[0] == static_cast<int>(SysCallKind::kCount), "a name per kind");
  return kNames[static_cast<int>(kind)];
}

SysFaults::SysFaults() {
  g_state = new FaultState;
  // The swap hands back the table that was in place, kept both for forwarding calls and for the
  // destructor to restore.
  g_state->real = SwapSysCalls(CountingCalls());
}

SysFaults::~SysFaults() {
  // The old table goes back before the state is freed, because the replacements dereference
  // g_state.
  SwapSysCalls(g_state->real);
  delete g_state;
  g_state = nullptr;
}

// Clears the counts and the planned fault but leaves the real table alone, so calls are still
// counted and forwarded.
void SysFaults::Reset() {
  g_state->counts.fill(0);
  g_state->failKind = SysCallKind::kCount;
  g_state->failAt = 0;
  g_state->failError = 0;
  g_state->fired = false;
}

void SysFaults::FailNth(SysCallKind kind, int nth, int error) {
  // Starting the counts over makes nth relative to this call, not to the object's creation. It
  // also drops an earlier planned fault, so only one can be pending.
  Reset();
  g_state->failKind = kind;
  g_state->failAt = nth;
  g_state->failError = error;
}

int SysFaults::Count(SysCallKind kind) const { return g_state->counts[static_cast<std::size_t>(kind)]; }

// Tells a fault that struck from one whose nth call was never reached.
bool SysFaults::Fired() const { return g_state->fired; }
