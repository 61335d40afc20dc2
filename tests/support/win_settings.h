// The user's settings file on Windows (%APPDATA%\Gaugefit.cfg), set aside
// while a test runs and put back as it was afterwards.
#pragma once

#include <string>

class SettingsFileAside {
 public:
  SettingsFileAside();  // the test starts without a settings file
  ~SettingsFileAside();
  SettingsFileAside(const SettingsFileAside&) = delete;
  SettingsFileAside& operator=(const SettingsFileAside&) = delete;

  const std::string& path() const { return m_path; }  // "" when %APPDATA% is unknown
  void Write(const std::string& text) const;
  std::string Read() const;  // "" when there is none

 private:
  std::string m_path;
  std::string m_saved;
  bool m_had = false;
};
