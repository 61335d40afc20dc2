// Setting and removing environment variables in tests, on either system.
#pragma once

#include <cstdlib>
#include <string>

inline void SetEnvVar(const char* name, const std::string& value) {
#ifdef _WIN32
  ::_putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnvVar(const char* name) {
#ifdef _WIN32
  ::_putenv_s(name, "");  // an empty value removes the variable
#else
  ::unsetenv(name);
#endif
}

// `path` with '/' turned into this system's separator, for comparing with
// paths the program builds.
inline std::string NativePath(std::string path) {
#ifdef _WIN32
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
#endif
  return path;
}

// Sets or unsets one environment variable and restores it when destroyed.
class EnvVar {
 public:
  explicit EnvVar(const char* name) : m_name(name) {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    if (m_had) m_old = old;
  }
  ~EnvVar() {
    if (m_had) {
      SetEnvVar(m_name, m_old);
    } else {
      UnsetEnvVar(m_name);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;
  void Set(const std::string& value) { SetEnvVar(m_name, value); }
  void Unset() { UnsetEnvVar(m_name); }

 private:
  const char* m_name;
  bool m_had = false;
  std::string m_old;
};
