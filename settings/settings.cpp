#include "settings/settings.h"

#include <cstring>

#include "library/aircraft_library.h"
#include "platform/path_sep.h"
#include "platform/profile/profile.h"
#include "platform/shell/shell.h"
#include "platform/shell/wine_prefix.h"
#include "platform/text.h"

char s_settingsPath[MAX_PATH];
char s_simFolder[MAX_PATH];

namespace {

constexpr const char* kSection = "GENERAL";
constexpr const char* kLastUsedKey = "LastUsedVer";
constexpr const char* kMissing = kMissingValue;
constexpr const char* kEmpty = "";

// Size of the registry read: the value's text and its terminator must fit.
constexpr DWORD kRegistryReadSize = 259;

// Where a simulator's folder is found: its settings key first, then its own
// registry value.
struct SimLocation {
  const char* settingsKey;
  const char* registryKey;
  const char* registryValue;
};

const SimLocation* LocationOf(SimVersion version) {
  static const SimLocation kFs2004 = {"fs9Dir", "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0",
                                      "EXE Path"};
  static const SimLocation kFsx = {"FSXDir", "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0",
                                   "SetupPath"};
  if (version == kSimFs2004) return &kFs2004;
  if (version == kSimFsx) return &kFsx;
  return nullptr;
}

const char* VersionName(SimVersion version) {
  switch (version) {
    case kSimFs2004:
      return "fs9";
    case kSimFsx:
      return "FSX";
    case kSimP3d:
      return "P3D";
    default:
      return "Unknown";
  }
}

}  // namespace

const char* GetSettingsPath() {
  char folder[MAX_PATH];
  if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_DEFAULT, folder) != S_OK) {
    return nullptr;
  }
  char path[MAX_PATH];
  if (!FormatFits(path, sizeof path, "%s" PATH_SEP "Gaugefit.cfg", folder)) return nullptr;
  std::memcpy(s_settingsPath, path, std::strlen(path) + 1);
  return s_settingsPath;
}

int CAircraftLibrary::ReadLastVersion() {
  const char* settings = GetSettingsPath();
  if (settings == nullptr) return kSimNone;
  char value[50];
  GetPrivateProfileStringA(kSection, kLastUsedKey, kMissing, value, sizeof value, settings);
  if (_stricmp(value, "fs9") == 0) return kSimFs2004;
  if (_stricmp(value, "FSX") == 0) return kSimFsx;
  return kSimNone;
}

const char* CAircraftLibrary::SelectVersion(SimVersion version) {
  m_version.store(version, std::memory_order_relaxed);
  if (const char* settings = GetSettingsPath()) {
    WritePrivateProfileStringA(kSection, kLastUsedKey, VersionName(version), settings);
  }
  if (version == kSimNone) return kEmpty;
  return ResolveSimFolder();
}

SimFolderSource FindSimFolder(SimVersion version, char (&folder)[MAX_PATH]) {
  folder[0] = '\0';
  const char* settings = GetSettingsPath();
  if (settings == nullptr) return SimFolderSource::kNone;
  const SimLocation* where = LocationOf(version);
  if (where == nullptr) return SimFolderSource::kNone;

  // A folder the user chose wins, even an empty one.
  char chosen[MAX_PATH];
  GetPrivateProfileStringA(kSection, where->settingsKey, kMissing, chosen, sizeof chosen, settings);
  if (std::strcmp(chosen, kMissing) != 0) {
    std::memcpy(folder, chosen, std::strlen(chosen) + 1);
    return SimFolderSource::kSettings;
  }

  // Else the simulator's registry value, a Windows path inside the Wine
  // prefix, turned into the path of this machine.
  char installed[kRegistryReadSize];
  DWORD size = sizeof installed;
  DWORD type = 0;
  if (SHGetValueA(HKEY_LOCAL_MACHINE, where->registryKey, where->registryValue, &type, installed, &size) !=
      ERROR_SUCCESS) {
    return SimFolderSource::kNone;
  }
  if (!WinePathToLocal(installed, folder, sizeof folder)) return SimFolderSource::kNone;
  return SimFolderSource::kRegistry;
}

const char* CAircraftLibrary::ResolveSimFolder() {
  // s_simFolder changes only when a folder is found; the empty result is the
  // constant text.
  char folder[MAX_PATH];
  if (FindSimFolder(GetVersion(), folder) == SimFolderSource::kNone) return kEmpty;
  std::memcpy(s_simFolder, folder, std::strlen(folder) + 1);
  return s_simFolder;
}

FileResult CAircraftLibrary::SaveSimFolder(const char* folder) {
  const char* settings = GetSettingsPath();
  // Without a settings path there is nowhere to store it: nothing is
  // written, and that is no failure (the folder is then resolved as empty).
  if (settings == nullptr) return FileResult{true, 0};
  // Only FS2004 and FSX have a folder key; for any other version nothing is
  // stored (the write would go out under an empty key name).
  const SimLocation* where = LocationOf(GetVersion());
  if (where == nullptr) return FileResult{true, 0};
  const ProfileWrite write{kSection, where->settingsKey, folder};
  return WritePrivateProfileStrings(settings, &write, 1);
}
