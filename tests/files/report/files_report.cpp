// Prints what the file functions report on a folder tree, in one format on
// both systems, so that the emulation on Linux can be compared line by line
// with the Windows side's own functions run on the same folders (under Wine).
//
//   files_report ROOT COMMANDS
//
// COMMANDS is a file of lines whose fields are separated by tabs; paths are
// relative to ROOT and written with '/', which becomes this system's
// separator:
//   list PATTERN             FindFirstFileA/FindNextFileA: every name with its
//                            attribute word, sorted by name
//   access PATH MODE         _access with MODE (0, 2, 4 or 6)
//   copy FROM TO FAIL        CopyFileA with failIfExists FAIL (0 or 1)
//   setattr PATH HEX         SetFileAttributesA (Windows only; elsewhere the
//                            line is reported as not done)
//   xattr PATH BYTES         stores the extended attribute user.DOSATTRIB,
//                            given as hexadecimal bytes, as file servers do
//                            (Linux only)
// Every result line starts with the command line it answers. Failures show
// the errno value the program itself sees (LastFileError, errno); lines
// starting with '#' carry what only one system has (the raw Win32 code) and
// are left out of a comparison.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/xattr.h>
#endif

#include "platform/files/files.h"
#include "platform/path_sep.h"
#include "platform/win_types.h"
#include "tests/support/escaped.h"

namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// ROOT joined with a relative path written with '/'.
std::string Native(const std::string& root, const std::string& relative) {
  std::string path = root + PATH_SEP + relative;
  for (char& c : path) {
    if (c == '/') c = PATH_SEP[0];
  }
  return path;
}

void PrintWin32Code() {
#ifdef _WIN32
  std::printf("#   win32 error %lu\n", static_cast<unsigned long>(::GetLastError()));
#endif
}

void List(const std::string& head, const std::string& pattern) {
  WIN32_FIND_DATAA data;
  const HANDLE h = FindFirstFileA(pattern.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) {
    std::printf("%s: INVALID_HANDLE_VALUE\n", head.c_str());
    PrintWin32Code();
    return;
  }
  std::vector<std::pair<std::string, DWORD>> entries;
  do {
    entries.emplace_back(data.cFileName, data.dwFileAttributes);
  } while (FindNextFileA(h, &data));
  FindClose(h);
  std::sort(entries.begin(), entries.end());
  for (const auto& e : entries) {
    std::printf("%s: %s 0x%lX\n", head.c_str(), EscapedBytes(e.first).c_str(), static_cast<unsigned long>(e.second));
  }
}

void Access(const std::string& head, const std::string& path, int mode) {
  errno = 0;
  const int r = _access(path.c_str(), mode);
  if (r == 0) {
    std::printf("%s: 0\n", head.c_str());
  } else {
    std::printf("%s: %d errno %d\n", head.c_str(), r, errno);
  }
}

void Copy(const std::string& head, const std::string& from, const std::string& to, BOOL failIfExists) {
  if (CopyFileA(from.c_str(), to.c_str(), failIfExists)) {
    std::printf("%s: TRUE\n", head.c_str());
  } else {
    const int error = LastFileError();
    std::printf("%s: FALSE errno %d\n", head.c_str(), error);
    PrintWin32Code();
  }
}

void SetAttributes(const std::string& head, const std::string& path, const std::string& hex) {
#ifdef _WIN32
  const auto attributes = static_cast<DWORD>(std::strtoul(hex.c_str(), nullptr, 16));
  if (::SetFileAttributesA(path.c_str(), attributes)) {
    std::printf("# %s: done\n", head.c_str());
  } else {
    std::printf("# %s: failed, win32 error %lu\n", head.c_str(), static_cast<unsigned long>(::GetLastError()));
  }
#else
  (void)path;
  (void)hex;
  std::printf("# %s: not on this system\n", head.c_str());
#endif
}

void SetDosAttrib(const std::string& head, const std::string& path, const std::string& hex) {
#ifdef _WIN32
  (void)path;
  (void)hex;
  std::printf("# %s: not on this system\n", head.c_str());
#else
  std::string value;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    value.push_back(static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
  }
  if (::lsetxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0) {
    std::printf("# %s: done\n", head.c_str());
  } else {
    std::printf("# %s: failed, errno %d\n", head.c_str(), errno);
  }
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: files_report ROOT COMMANDS\n");
    return 2;
  }
  const std::string root = argv[1];
  std::ifstream commands(argv[2], std::ios::binary);
  if (!commands) {
    std::fprintf(stderr, "files_report: cannot read %s\n", argv[2]);
    return 2;
  }
  std::string line;
  int bad = 0;
  while (std::getline(commands, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Fields(line);
    std::string head = EscapedBytes(f[0]);
    for (std::size_t i = 1; i < f.size(); ++i) head += " " + EscapedBytes(f[i]);
    if (f[0] == "list" && f.size() == 2) {
      List(head, Native(root, f[1]));
    } else if (f[0] == "access" && f.size() == 3) {
      Access(head, Native(root, f[1]), std::atoi(f[2].c_str()));
    } else if (f[0] == "copy" && f.size() == 4) {
      Copy(head, Native(root, f[1]), Native(root, f[2]), f[3] == "1" ? TRUE : FALSE);
    } else if (f[0] == "setattr" && f.size() == 3) {
      SetAttributes(head, Native(root, f[1]), f[2]);
    } else if (f[0] == "xattr" && f.size() == 3) {
      SetDosAttrib(head, Native(root, f[1]), f[2]);
    } else {
      std::fprintf(stderr, "files_report: cannot read the command: %s\n", head.c_str());
      ++bad;
    }
    std::fflush(stdout);
  }
  return bad == 0 ? 0 : 2;
}
