#include "tests/panel/panel_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

FileStamp Stamp(const std::string& path) {
  FileStamp s;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.mtime = st.st_mtim;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  s.bytes = ss.str();
  return s;
}

bool operator==(const FileStamp& a, const FileStamp& b) {
  return a.exists == b.exists && a.bytes == b.bytes && a.mtime.tv_sec == b.mtime.tv_sec &&
         a.mtime.tv_nsec == b.mtime.tv_nsec;
}

void AgeFile(const std::string& path) {
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::vector<std::string> ListDir(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

int RunWithFileSizeLimit(long maxFileBytes, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

GaugeWindowRequest NimbexRequest(const char* gauge, float width, float height, int position, bool visible) {
  GaugeWindowRequest r;
  r.title = "Nimbex";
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
