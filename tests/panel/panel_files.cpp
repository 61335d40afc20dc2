/*
 * Puts panel files on disk into forms that tests can compare: text with a chosen line end,
 * snapshots, sorted folder listings and single key values. A test usually ages a file, takes a
 * stamp, runs the code under test and compares a second stamp with the first. File system errors
 * are not thrown but end up in the result, as a stamp that says missing or as a shorter list.
 */
#include "tests/panel/panel_files.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/profile/profile.h"

std::string Lines(std::initializer_list<const char*> lines, const char* eol) {
  std::string out;
  for (const char* line : lines) {
    out += line;
    out += eol;
  }
  return out;
}

namespace fs = std::filesystem;

FileStamp Stamp(const std::string& path) {
  FileStamp s;
  std::error_code ec;
  s.mtime = fs::last_write_time(path, ec);
  // A stamp that fails here keeps its defaults, so the stamps of two missing files compare equal.
  if (ec) return s;
  s.exists = true;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  s.bytes = ss.str();
  return s;
}

bool operator==(const FileStamp& a, const FileStamp& b) {
  return a.exists == b.exists && a.bytes == b.bytes && a.mtime == b.mtime;
}

void AgeFile(const std::string& path) {
  std::error_code ec;
  const fs::file_time_type now = fs::last_write_time(path, ec);
  if (!ec) fs::last_write_time(path, now - std::chrono::hours(24 * 365 * 10), ec);
}

std::vector<std::string> ListDir(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  // Directory iteration has no defined order, so tests can compare with a fixed list only after
  // sorting.
  std::sort(names.begin(), names.end());
  return names;
}

#ifndef _WIN32
int RunWithFileSizeLimit(long maxFileBytes, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
    // 99 tells a limit that could not be set from the codes returned by `body`.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

GaugeWindowRequest NimbexRequest(const char* gauge, float width, float height, int position, bool visible) {
  GaugeWindowRequest r;
  r.title = "Nimbex";
  // A longer gauge name is cut to fit the field with its terminator.
  std::snprintf(r.gauge, sizeof r.gauge, "%s", gauge);
  r.widthFraction = width;
  r.heightFraction = height;
  r.position = position;
  r.visible = visible;
  return r;
}

std::string ReadKey(const std::string& path, const char* section, const char* key) {
  char buf[300];
  GetPrivateProfileStringA(section, key, "-NOTD-", buf, sizeof buf, path.c_str());
  return buf;
}
