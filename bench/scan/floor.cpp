/*
 * Counts the bytes of each aircraft.cfg one level below a root with plain POSIX directory and file
 * calls, one file at a time.
 */
#include "bench/scan/floor.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

std::size_t ReadEveryCfg(const std::string& root) {
  std::size_t total = 0;
  DIR* dir = ::opendir(root.c_str());
  if (dir == nullptr) return 0;
  std::vector<char> buf(64 * 1024);
  while (const dirent* e = ::readdir(dir)) {
    const std::string path = root + "/" + e->d_name + "/aircraft.cfg";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Plain files and folders without the file fail here, so no type test is spent.
    if (fd < 0) continue;
    for (;;) {
      const ssize_t n = ::read(fd, buf.data(), buf.size());
      if (n <= 0) break;
      total += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  ::closedir(dir);
  return total;
}
