// Counts the opens of one file by anyone, through inotify: a test can tell
// that a pipe or device behind a link was never opened (Linux only).
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <string>

class OpenWatch {
 public:
  explicit OpenWatch(const std::string& path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0 && ::inotify_add_watch(m_fd, path.c_str(), IN_OPEN) < 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }
  ~OpenWatch() {
    if (m_fd >= 0) ::close(m_fd);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  bool Watching() const { return m_fd >= 0; }
  // The opens seen since the last call; -1 when the events cannot be read.
  int Opens() {
    alignas(inotify_event) char buffer[4096];
    int opens = 0;
    for (;;) {
      const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
      if (n < 0) return errno == EAGAIN ? opens : -1;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_OPEN) != 0) ++opens;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int m_fd;
};
