/*
 * Keeps the settings file's bytes in memory from constructor to destructor. When the folder lookup
 * fails, m_path stays empty and neither of them touches a file.
 */
#include "tests/support/win_settings.h"

#include <fstream>
#include <sstream>

#include "platform/win_types.h"
// The shell's folder functions come after the system's types.
#include <shlobj.h>

SettingsFileAside::SettingsFileAside() {
  char folder[MAX_PATH];
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return;
  m_path = std::string(folder) + "\\Gaugefit.cfg";
  // Read gives "" for both a missing and an empty file; this flag keeps the destructor from
  // creating a file that was not there.
  m_had = GetFileAttributesA(m_path.c_str()) != INVALID_FILE_ATTRIBUTES;
  m_saved = Read();
  DeleteFileA(m_path.c_str());
}

SettingsFileAside::~SettingsFileAside() {
  if (m_path.empty()) return;
  DeleteFileA(m_path.c_str());
  if (m_had) Write(m_saved);
}

void SettingsFileAside::Write(const std::string& text) const {
  std::ofstream(m_path, std::ios::binary | std::ios::trunc) << text;
}

std::string SettingsFileAside::Read() const {
  std::ifstream in(m_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
