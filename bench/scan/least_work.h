// The least work an exact scan of an aircraft root does on this system, with
// every name known in advance and nothing parsed: list the root, read every
// aircraft.cfg (in batches read ahead, as the scan reads them: one request
// to the kernel per batch, where the floor makes four calls per file), plus
// the attribute word of every root entry (a status call and a read of its
// stored DOS attributes) and one test of the panel file of every distinct
// panel folder the titled [fltsim.N] sections of a folder name. A scan
// cannot skip these: the attribute word decides whether a folder is read,
// and a section counts only when its panel file is there. What the scan does
// beyond this line is finding names in any letter case and parsing the files.
#pragma once

#include <string>
#include <vector>

struct LeastWorkPlan {
  std::string root;               // the aircraft root
  std::vector<std::string> cfgs;  // per read folder: "<folder>/<aircraft.cfg as on disk>"
  // Per read folder, the panel files its sections name, relative to the
  // root: as found on disk, or as named where none is there.
  std::vector<std::vector<std::string>> panels;
};

// Finds every name before any timing (the FS2004 root "<simFolder>/Aircraft").
LeastWorkPlan PlanLeastWork(const std::string& simFolder);

// Does the work of `plan` once; returns the bytes of aircraft.cfg read.
std::size_t DoLeastWork(const LeastWorkPlan& plan);
