/*
 * Splits the job into a planning pass, which finds each name on disk, and a working pass, which
 * issues only the file calls for names already found. The two meet in the plan: cfgs and panels
 * run in parallel, so one index finds a file and its panel tests, and their paths are relative to
 * the root. The working pass looks up no spelling, so the tree must not change between the two.
 */
#include "bench/scan/least_work.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/files/dos_attributes.h"
#include "platform/files/folder_walk.h"
#include "platform/files/read_ahead.h"
#include "platform/profile/profile.h"

namespace {

// The entry of `folder` named `name` in any letter case, or "" when none is.
std::string FindAnyCase(const std::string& folder, const std::string& name) {
  // The spelling on disk is returned, since a path on a case-sensitive file system needs it; of
  // two names that differ in case alone, the first in directory order wins.
  std::string found;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* e = ::readdir(dir)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool IsFolder(const std::string& path) {
  // stat follows links, so a link to a folder counts as a folder.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

LeastWorkPlan PlanLeastWork(const std::string& simFolder) {
  LeastWorkPlan plan;
  plan.root = simFolder + "/Aircraft";
  DIR* dir = ::opendir(plan.root.c_str());
  if (dir == nullptr) return plan;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) names.push_back(e->d_name);
  ::closedir(dir);
  for (const std::string& name : names) {
    const std::string folder = plan.root + "/" + name;
    if (name == "." || name == ".." || !IsFolder(folder)) continue;
    const std::string cfg = FindAnyCase(folder, "aircraft.cfg");
    if (cfg.empty()) continue;
    const std::string cfgPath = folder + "/" + cfg;
    // The panel folders the titled sections name, each once, as the scan
    // tests them (a value the scan refuses costs no test).
    std::set<std::string> panelFolders;
    // Numbering must have no gap: with sections 0, 1 and 3 titled, the default comes back at 2 and
    // the loop ends, so 3 is never asked for.
    for (int n = 0;; ++n) {
      const std::string section = "fltsim." + std::to_string(n);
      char value[99];
      GetPrivateProfileStringA(section.c_str(), "title", "-NOTD-", value, sizeof value, cfgPath.c_str());
      if (std::string(value) == "-NOTD-") break;
      GetPrivateProfileStringA(section.c_str(), "panel", "", value, sizeof value, cfgPath.c_str());
      const std::string panel(value);
      if (panel.find_first_of("/\\") != std::string::npos || panel == "." || panel == ".." || panel.size() >= 50) {
        continue;
      }
      // Sections sharing a panel value collapse into one entry, and an empty value stands for the
      // plain panel folder.
      panelFolders.insert(panel.empty() ? "panel" : "panel." + panel);
    }
    std::vector<std::string> panels;
    for (const std::string& panelFolder : panelFolders) {
      const std::string onDisk = FindAnyCase(folder, panelFolder);
      const std::string file = onDisk.empty() ? std::string() : FindAnyCase(folder + "/" + onDisk, "panel.cfg");
      // The name asked for fills in whatever is not on disk, so a missing panel file still costs
      // one test in the working pass.
      panels.push_back(name + "/" + (onDisk.empty() ? panelFolder : onDisk) + "/" +
                       (file.empty() ? std::string("panel.cfg") : file));
    }
    plan.cfgs.push_back(name + "/" + cfg);
    plan.panels.push_back(std::move(panels));
  }
  return plan;
}

std::size_t DoLeastWork(const LeastWorkPlan& plan) {
  DIR* dir = ::opendir(plan.root.c_str());
  if (dir == nullptr) return 0;
  // Borrowed from dir: closedir closes this descriptor too, so dir must stay open until the last
  // openat and fstatat.
  const int rootFd = ::dirfd(dir);
  std::string path;
  while (const dirent* e = ::readdir(dir)) {
    path.assign(plan.root).append("/").append(e->d_name);
    DWORD attributes = 0;
    // Nothing reads the attributes afterwards: the call is made for its cost alone.
    EntryAttributes(path, e->d_name, &attributes, rootFd,
                    e->d_type == DT_LNK       ? EntryType::kLink
                    : e->d_type == DT_UNKNOWN ? EntryType::kUnknown
                                              : EntryType::kNotLink);
  }
  static char buffer[64 * 1024];
  std::size_t total = 0;
  const FolderWalkScope walk(plan.root.c_str());
  std::string text;
  for (std::size_t first = 0; first < plan.cfgs.size(); first += kReadAheadFiles) {
    // The last batch may be short: in batches of 4, 10 files go as 4, 4 and 2.
    const std::size_t count = std::min(kReadAheadFiles, plan.cfgs.size() - first);
    std::string paths[kReadAheadFiles];
    const char* pointers[kReadAheadFiles];
    for (std::size_t i = 0; i < count; ++i) {
      paths[i] = plan.root + "/" + plan.cfgs[first + i];
      pointers[i] = paths[i].c_str();
    }
    ReadFilesAhead(pointers, count);
    for (std::size_t i = first; i < first + count; ++i) {
      if (TakeFileReadAhead(paths[i - first].c_str(), &text) == ReadAheadOutcome::kRead) {
        total += text.size();
      } else {
        // Not read ahead: read as the floor reads.
        const int fd = ::openat(rootFd, plan.cfgs[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
          for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<std::size_t>(n);
          ::close(fd);
        }
      }
      for (const std::string& panel : plan.panels[i]) {
        struct stat st;
        ::fstatat(rootFd, panel.c_str(), &st, 0);
      }
    }
  }
  ForgetFilesReadAhead();
  ::closedir(dir);
  return total;
}
