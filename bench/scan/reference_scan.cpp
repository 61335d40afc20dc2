#include "bench/scan/reference_scan.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstring>

#include "library/aircraft_library.h"
#include "platform/files/dos_attributes.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "platform/text.h"

namespace {

std::vector<std::string> List(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir)) names.push_back(e->d_name);
  ::closedir(dir);
  return names;
}

// The root's names in the order the Windows side lists them: by name with
// ASCII letters as capitals, names equal that way by their bytes. ("." and
// ".." are no aircraft folders, so where they go does not matter here.)
std::vector<std::string> ListInWindowsOrder(const std::string& folder) {
  std::vector<std::string> names = List(folder);
  const auto key = [](std::string s) {
    for (char& c : s) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
  };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    const std::string ka = key(a);
    const std::string kb = key(b);
    return ka != kb ? ka < kb : a < b;
  });
  return names;
}

// A file or folder, through links, as the Windows side sees it.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

// `folder`/`name` as spelled when it exists, else the entry of `folder`
// equal to `name` without regard to ASCII case: `name` with its first letter
// capitalised when there is one so spelled, else the byte-wise smallest.
bool FindName(const std::string& folder, const std::string& name, std::string* path) {
  if (Exists(folder + "/" + name)) {
    *path = folder + "/" + name;
    return true;
  }
  std::string capitalised = name;
  if (!capitalised.empty() && capitalised[0] >= 'a' && capitalised[0] <= 'z') capitalised[0] -= 'a' - 'A';
  std::string best;
  for (const std::string& entry : List(folder)) {
    if (_stricmp(entry.c_str(), name.c_str()) != 0) continue;
    if (entry == capitalised) {
      best = entry;
      break;
    }
    if (best.empty() || entry < best) best = entry;
  }
  if (best.empty() || !Exists(folder + "/" + best)) return false;
  *path = folder + "/" + best;
  return true;
}

// The attribute word test of the scan: a plain folder only, as the Windows
// side shows it. A link to a folder is a reparse point; of the stored DOS
// attributes, only the hidden and system bits count.
bool IsPlainFolder(const std::string& path, const std::string& name) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0) return false;
  if (name[0] == '.' && name != "." && name != "..") return false;
  unsigned char blob[256];
  const ssize_t n = ::getxattr(path.c_str(), "user.DOSATTRIB", blob, sizeof blob);
  DWORD stored = 0;
  return n <= 0 || !ParseDosAttrib(blob, static_cast<std::size_t>(n), &stored) || (stored & kStoredDosAttributes) == 0;
}

bool Read(const std::string& file, const std::string& section, const char* key, std::string* value) {
  char buffer[99];
  GetPrivateProfileStringA(section.c_str(), key, "-NOTD-", buffer, sizeof buffer, file.c_str());
  *value = buffer;
  return *value != "-NOTD-";
}

}  // namespace

std::vector<ReferenceEntry> ReferenceScan(const std::string& simFolder, std::size_t limit) {
  std::vector<ReferenceEntry> out;
  const std::string root = simFolder + "/Aircraft";
  for (const std::string& name : ListInWindowsOrder(root)) {
    const std::string folder = root + "/" + name;
    std::string cfg;
    if (!IsPlainFolder(folder, name) || !FindName(folder, "aircraft.cfg", &cfg)) continue;
    if (folder.size() + std::strlen("/aircraft.cfg") >= MAX_PATH) continue;
    for (int n = 0;; ++n) {
      const std::string section = "fltsim." + std::to_string(n);
      ReferenceEntry e;
      if (!Read(cfg, section, "title", &e.title)) break;
      e.folder = folder;
      if (!Read(cfg, section, "panel", &e.panel)) e.panel.clear();
      if (e.panel.find_first_of("/\\") != std::string::npos || e.panel == "." || e.panel == ".." ||
          e.panel.size() >= 50) {
        continue;
      }
      std::string panelFolder;
      std::string panelFile;
      if (!FindName(folder, e.panel.empty() ? "panel" : "panel." + e.panel, &panelFolder) ||
          !FindName(panelFolder, "panel.cfg", &panelFile)) {
        continue;
      }
      if (!Read(cfg, section, "ui_manufacturer", &e.manufacturer) || !Read(cfg, section, "ui_type", &e.type) ||
          !Read(cfg, section, "ui_variation", &e.variation)) {
        continue;
      }
      if (out.size() == limit) return out;
      out.push_back(e);
    }
  }
  return out;
}

std::vector<ReferenceEntry> LibraryEntries(const CAircraftLibrary& library) {
  std::vector<ReferenceEntry> out;
  for (int i = 0; i < library.GetCount(); ++i) {
    const AircraftEntry* e = library.GetEntry(i);
    out.push_back({e->title, e->manufacturer, e->type, e->variation, e->folder, e->panel});
  }
  return out;
}

std::string FirstDifference(const std::vector<ReferenceEntry>& expected, const std::vector<ReferenceEntry>& actual) {
  const auto show = [](const ReferenceEntry& e) {
    return "{" + e.title + "|" + e.manufacturer + "|" + e.type + "|" + e.variation + "|" + e.folder + "|" + e.panel +
           "}";
  };
  for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
    if (expected[i] != actual[i]) {
      return "entry " + std::to_string(i) + ": expected " + show(expected[i]) + ", got " + show(actual[i]);
    }
  }
  if (expected.size() != actual.size()) {
    return std::to_string(expected.size()) + " entries expected, got " + std::to_string(actual.size());
  }
  return std::string();
}
