// Times the library scan against the floor, the plain reading of every
// aircraft.cfg once, on a warm cache: the first scan of a new library object
// (what the dialog does at start), and repeated scans on one library. The
// three are interleaved run by run, and the medians are compared. The floor
// and the first scan are also timed each in a process of its own, as the
// program starts: there the scan pays for first touching its table and its
// thread's memory too. Where the page cache can be dropped (as root,
// /proc/sys/vm/drop_caches), one cold scan is timed against a cold floor as
// well. The scan's entries are checked against a straightforward reference
// scan before anything is timed. Beside them, the least work any exact scan
// does on one thread (least_work.h) is timed too.
//
//   scan_bench [--uniform | --capitals | --traffic] [--warm] [sim-folder] [runs]
//
// The synthetic library (realistic shape; --uniform: the older, uniform
// shape; --capitals: the realistic shape with every second aircraft's names
// in capitals; --traffic: the realistic shape with every third folder an AI
// traffic model of many liveries and no panel) is generated into sim-folder (default: a fixed folder under
// the temporary folder) unless it is already there.
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/scan/least_work.h"
#include "bench/scan/library_gen.h"
#include "bench/scan/reference_scan.h"
#include "library/aircraft_library.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const char* ShapeTag(const LibraryShape& shape) {
  return !shape.realistic ? "uniform" : shape.capitals ? "capitals" : shape.traffic ? "traffic" : "realistic";
}

std::string DefaultFolder(const LibraryShape& shape) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/gaugefit-scan-bench-" + ShapeTag(shape);
}

const char* ShapeName(const LibraryShape& shape) {
  return !shape.realistic ? "uniform"
         : shape.capitals ? "realistic, every second aircraft in capitals"
         : shape.traffic  ? "realistic, every third folder an AI traffic model without a panel"
                          : "realistic";
}

// The aircraft.cfg of every folder of the root under its name on disk,
// which may be spelled in any letter case; found once, before any timing.
std::unordered_map<std::string, std::string> CfgNames(const std::string& root) {
  std::unordered_map<std::string, std::string> names;
  DIR* dir = ::opendir(root.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string folder = root + "/" + e->d_name;
    DIR* sub = ::opendir(folder.c_str());
    if (sub == nullptr) continue;
    while (const dirent* f = ::readdir(sub)) {
      if (strcasecmp(f->d_name, "aircraft.cfg") == 0) names[e->d_name] = f->d_name;
    }
    ::closedir(sub);
  }
  ::closedir(dir);
  return names;
}

// The floor: list the aircraft root, then open and read every aircraft.cfg
// whole under its known name. No scan can do less work. Returns the bytes read.
std::size_t ReadEveryCfg(const std::string& root, const std::unordered_map<std::string, std::string>& cfgNames) {
  std::size_t total = 0;
  DIR* dir = ::opendir(root.c_str());
  if (dir == nullptr) return 0;
  static std::vector<char> buf(64 * 1024);
  while (const dirent* e = ::readdir(dir)) {
    const auto it = cfgNames.find(e->d_name);
    if (it == cfgNames.end()) continue;
    const std::string path = root + "/" + e->d_name + "/" + it->second;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Drops the page cache; false when this machine does not allow it.
bool DropCaches() {
  ::sync();
  const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, "3", 1) == 1;
  ::close(fd);
  return ok;
}

double TimeFirstScan(const std::string& sim) {
  auto lib = std::make_unique<CAircraftLibrary>();
  lib->SetVersion(kSimFs2004);
  const auto t0 = Clock::now();
  lib->Scan(sim.c_str());
  return Millis(Clock::now() - t0);
}

// The two measurements a process of its own makes (see RunInNewProcess).
constexpr char kChildFloor[] = "--child-floor";
constexpr char kChildScan[] = "--child-scan";

// In a new process: times the floor, or a new library and its first scan,
// once, and prints the milliseconds.
int RunChild(const char* what, const std::string& sim) {
  double ms = 0;
  if (std::strcmp(what, kChildFloor) == 0) {
    const std::string root = sim + "/Aircraft";
    const auto cfgNames = CfgNames(root);  // found before the timing, as in the parent
    const auto t0 = Clock::now();
    ReadEveryCfg(root, cfgNames);
    ms = Millis(Clock::now() - t0);
  } else {
    const auto t0 = Clock::now();
    auto lib = std::make_unique<CAircraftLibrary>();
    lib->SetVersion(kSimFs2004);
    lib->Scan(sim.c_str());
    ms = Millis(Clock::now() - t0);
  }
  std::printf("%.3f\n", ms);
  return 0;
}

// Runs this program again as `scan_bench <what> <sim>` and returns the
// milliseconds it printed, or a negative number when that failed.
double RunInNewProcess(const char* what, const std::string& sim) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return -1;
  }
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    const char* args[] = {"scan_bench", what, sim.c_str(), nullptr};
    ::execv("/proc/self/exe", const_cast<char* const*>(args));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
  return std::atof(text.c_str());
}

int Usage() {
  std::fprintf(stderr, "usage: scan_bench [--uniform | --capitals | --traffic] [--warm] [sim-folder] [runs>=1]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && (std::strcmp(argv[1], kChildFloor) == 0 || std::strcmp(argv[1], kChildScan) == 0)) {
    return RunChild(argv[1], argv[2]);
  }
  int arg = 1;
  LibraryShape shape;
  bool cold = true;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--uniform") == 0) {
      shape.realistic = false;
    } else if (std::strcmp(argv[arg], "--capitals") == 0) {
      shape.capitals = true;
    } else if (std::strcmp(argv[arg], "--traffic") == 0) {
      shape.traffic = true;
    } else if (std::strcmp(argv[arg], "--warm") == 0) {
      cold = false;  // leave the page cache alone
    } else {
      return Usage();
    }
  }
  if ((!shape.realistic && (shape.capitals || shape.traffic)) || (shape.capitals && shape.traffic)) {
    return Usage();
  }
  const std::string sim = arg < argc ? argv[arg++] : DefaultFolder(shape);
  const int runs = arg < argc ? std::atoi(argv[arg++]) : 15;
  if (runs < 1) {
    return Usage();
  }
  std::string error;
  const auto genStart = Clock::now();
  if (!EnsureLibrary(sim, shape, &error)) {
    std::fprintf(stderr, "scan_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("library: %s, %s shape (ready in %.0f ms)\n", sim.c_str(), ShapeName(shape),
              Millis(Clock::now() - genStart));

  const std::string root = sim + "/Aircraft";
  const auto cfgNames = CfgNames(root);
  CAircraftLibrary lib;
  lib.SetVersion(kSimFs2004);

  // Warm the page cache and the code once before timing, and check the
  // entries against the reference.
  const std::size_t bytes = ReadEveryCfg(root, cfgNames);
  lib.Scan(sim.c_str());
  const std::string difference = FirstDifference(ReferenceScan(sim, kMaxAircraft), LibraryEntries(lib));
  if (!difference.empty()) {
    std::fprintf(stderr, "scan_bench: the scan differs from the reference scan: %s\n", difference.c_str());
    return 1;
  }
  std::printf("aircraft folders with an aircraft.cfg: %zu, bytes: %zu\n", cfgNames.size(), bytes);
  std::printf("entries: %d%s, identical to the reference scan\n", lib.GetCount(), lib.IsFull() ? " (table full)" : "");

  const LeastWorkPlan leastWorkPlan = PlanLeastWork(sim);
  std::vector<double> floor, first, repeated, leastWork;
  for (int r = 0; r < runs; ++r) {
    auto t0 = Clock::now();
    const std::size_t n = ReadEveryCfg(root, cfgNames);
    floor.push_back(Millis(Clock::now() - t0));
    first.push_back(TimeFirstScan(sim));
    t0 = Clock::now();
    lib.Scan(sim.c_str());
    repeated.push_back(Millis(Clock::now() - t0));
    t0 = Clock::now();
    DoLeastWork(leastWorkPlan);
    leastWork.push_back(Millis(Clock::now() - t0));
    if (n != bytes) std::fprintf(stderr, "warning: the library changed during the run\n");
  }
  const double f = Median(floor);
  std::printf("medians of %d interleaved runs, warm cache:\n", runs);
  std::printf("  read every aircraft.cfg (floor): %7.2f ms (best %.2f)\n", f,
              *std::min_element(floor.begin(), floor.end()));
  std::printf("  first scan of a new library:     %7.2f ms (best %.2f)  ratio %.2f\n", Median(first),
              *std::min_element(first.begin(), first.end()), Median(first) / f);
  std::printf("  repeated scan:                   %7.2f ms (best %.2f)  ratio %.2f\n", Median(repeated),
              *std::min_element(repeated.begin(), repeated.end()), Median(repeated) / f);
  std::printf("  least work of an exact scan:     %7.2f ms (best %.2f)  ratio %.2f\n", Median(leastWork),
              *std::min_element(leastWork.begin(), leastWork.end()), Median(leastWork) / f);
  std::printf(
      "    (every aircraft.cfg read in batches read ahead, as the scan reads them, plus every root\n"
      "    entry's attribute word and a test of each panel folder the sections name, on one thread\n"
      "    with every name known and nothing parsed)\n");

  std::vector<double> freshFloor, freshFirst;
  for (int r = 0; r < runs; ++r) {
    const double f1 = RunInNewProcess(kChildFloor, sim);
    const double s1 = RunInNewProcess(kChildScan, sim);
    if (f1 < 0 || s1 < 0) {
      std::fprintf(stderr, "scan_bench: a measuring process failed\n");
      return 1;
    }
    freshFloor.push_back(f1);
    freshFirst.push_back(s1);
  }
  const double ff = Median(freshFloor);
  std::printf("medians of %d interleaved runs, each in a new process, warm cache:\n", runs);
  std::printf("  read every aircraft.cfg (floor): %7.2f ms (best %.2f)\n", ff,
              *std::min_element(freshFloor.begin(), freshFloor.end()));
  std::printf("  a new library and its first scan: %6.2f ms (best %.2f)  ratio %.2f\n", Median(freshFirst),
              *std::min_element(freshFirst.begin(), freshFirst.end()), Median(freshFirst) / ff);

  if (!cold) {
    std::printf("cold cache: not measured (--warm)\n");
  } else if (DropCaches()) {
    auto t0 = Clock::now();
    ReadEveryCfg(root, cfgNames);
    const double coldFloor = Millis(Clock::now() - t0);
    DropCaches();
    const double coldScan = TimeFirstScan(sim);
    std::printf("cold cache, one run each:\n  floor %.2f ms, first scan %.2f ms, ratio %.2f\n", coldFloor, coldScan,
                coldScan / coldFloor);
  } else {
    std::printf(
        "cold cache: skipped, the page cache cannot be dropped here (needs root and a writable "
        "/proc/sys/vm/drop_caches)\n");
  }
  return 0;
}
