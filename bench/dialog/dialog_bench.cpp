// Times the dialog's background scan against the scan alone, and measures how
// long the dialog's thread is kept from its event loop meanwhile.
//
//   dialog_bench [--distinct-only] [sim-folder] [runs]
//
// Two libraries: the realistic synthetic library of the scan benchmark (generated into
// sim-folder unless it is there; few manufacturers), and one whose every
// variation has a manufacturer of its own (10000 distinct list items, the
// worst case for the manufacturer fill). --distinct-only times the second
// alone (for profiling the fill).
//
// For each: "scan alone" is Scan on a fresh thread, as the dialog runs it;
// "lists filled" is from the StartScan call until the scan thread has filled
// all three lists (its last step, selecting the first variation); the two
// alternate run by run (9 runs unless given). The
// stall is the longest gap between two ticks of a 1 ms timer on the dialog's
// thread while the scan runs, less the 1 ms period.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/scan/library_gen.h"
#include "library/aircraft_select_dlg.h"

namespace {

using Clock = std::chrono::steady_clock;
double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr UINT kTemplateId = 7200;

void RegisterTemplate() {
  static const DialogTemplate dialogTemplate{
      kTemplateId,
      "Aircraft",
      240,
      80,
      "MS Shell Dlg",
      8,
      {
          {ControlKind::DropDownList, 1005, "", 10, 10, 220, 100, CBS_SORT | WS_VSCROLL | WS_TABSTOP, {}},
          {ControlKind::DropDownList, 1006, "", 10, 25, 220, 80, CBS_SORT | WS_VSCROLL | WS_TABSTOP, {}},
          {ControlKind::DropDownList, 1007, "", 10, 40, 220, 60, CBS_SORT | WS_VSCROLL | WS_TABSTOP, {}},
          {ControlKind::Edit, 1008, "", 10, 55, 220, 12, ES_READONLY | ES_CENTER | ES_AUTOHSCROLL, {}},
      }};
  AfxRegisterDialogTemplate(&dialogTemplate);
}

class BenchDialog : public CAircraftSelectDlg {
 public:
  explicit BenchDialog(CAircraftLibrary* library) : CAircraftSelectDlg(kTemplateId, nullptr) { m_pLibrary = library; }
  CComboBox* GetManufacturerCombo() override { return &m_manufacturer; }
  CComboBox* GetModelCombo() override { return &m_model; }
  CComboBox* GetVariationCombo() override { return &m_variation; }
  CEdit* GetStatusEdit() override { return &m_status; }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 1005, m_manufacturer);
    DDX_Control(pDX, 1006, m_model);
    DDX_Control(pDX, 1007, m_variation);
    DDX_Control(pDX, 1008, m_status);
  }
  using CAircraftSelectDlg::StartScan;
  bool ScanRunning() const { return m_hScanThread.IsRunning(); }

  CComboBox m_manufacturer, m_model, m_variation;
  CEdit m_status;
};

// The worst case for the manufacturer fill: every variation has its own
// manufacturer. Reused when already written.
bool EnsureDistinctLibrary(const std::string& sim, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path done = fs::path(sim) / "complete";
  if (fs::exists(done)) return true;
  std::error_code ec;
  fs::remove_all(sim, ec);
  for (int a = 0; a < 2000; ++a) {
    const fs::path folder = fs::path(sim) / "Aircraft" / ("ac" + std::to_string(a));
    fs::create_directories(folder / "panel", ec);
    if (ec) {
      *error = "cannot create " + folder.string() + ": " + ec.message();
      return false;
    }
    std::ofstream(folder / "panel" / "panel.cfg") << "[Window Titles]\n";
    std::ofstream cfg(folder / "aircraft.cfg");
    for (int v = 0; v < 5; ++v) {
      const int n = a * 5 + v;
      cfg << "[fltsim." << v << "]\ntitle=Aircraft " << n << "\nui_manufacturer=Maker " << n << "\nui_type=Type "
          << n % 7 << "\nui_variation=Livery " << v << "\n\n";
    }
    if (!cfg) {
      *error = "cannot write " + (folder / "aircraft.cfg").string();
      return false;
    }
  }
  std::ofstream(done) << "done\n";
  return true;
}

struct Figures {
  std::vector<double> scanAlone;
  std::vector<double> listsFilled;
  double worstStall = 0;
  double startScanCall = 0;  // longest StartScan call (empties the lists)
  int entries = 0;
  int manufacturers = 0;
  bool full = false;
};

double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One StartScan in the running dialog: returns the time until the scan
// thread has filled the lists; raises `worstStall` to the longest gap of the
// 1 ms timer meanwhile.
double TimeDialogScan(BenchDialog& dlg, const char* sim, double* worstStall, double* startScanCall) {
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QElapsedTimer sinceTick;
  double longestGap = 0;
  Clock::time_point start;
  double filled = 0;
  // The fill's last step selects the first variation, on the dialog's thread:
  // that moment is when the lists are filled. (The timer below sees the scan
  // thread end only up to a tick and a thread wake-up later.)
  double variationSelected = -1;
  auto* variations = qobject_cast<QComboBox*>(dlg.m_variation.GetSafeHwnd());
  if (variations != nullptr) {
    QObject::connect(variations, &QComboBox::currentIndexChanged, &loop, [&](int index) {
      if (index >= 0) variationSelected = Millis(Clock::now() - start);
    });
  }
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
    sinceTick.start();
    if (!dlg.ScanRunning()) {
      // Without a variation to select (an empty list), the thread's end counts.
      filled = variationSelected >= 0 ? variationSelected : Millis(Clock::now() - start);
      loop.quit();
    }
  });
  tick.start();
  sinceTick.start();
  start = Clock::now();
  dlg.StartScan(sim);
  *startScanCall = std::max(*startScanCall, Millis(Clock::now() - start));
  loop.exec();
  *worstStall = std::max(*worstStall, longestGap - 1.0);
  return filled;
}

Figures Measure(const std::string& sim, int runs) {
  Figures f;
  CAircraftLibrary library;
  library.SetVersion(kSimFs2004);
  library.Scan(sim.c_str());  // warm the page cache and the code

  BenchDialog dlg(&library);
  QTimer::singleShot(0, [&] {
    // Interleaved run by run, so that a change in the machine's load falls
    // on both figures alike.
    for (int r = 0; r < runs; ++r) {
      const auto t0 = Clock::now();
      std::thread([&] { library.Scan(sim.c_str()); }).join();
      f.scanAlone.push_back(Millis(Clock::now() - t0));
      f.listsFilled.push_back(TimeDialogScan(dlg, sim.c_str(), &f.worstStall, &f.startScanCall));
    }
    f.entries = library.GetCount();
    f.full = library.IsFull();
    f.manufacturers = dlg.m_manufacturer.GetCount();
    dlg.EndDialog(IDCANCEL);
  });
  dlg.DoModal();
  return f;
}

void Print(const char* name, const Figures& f, int runs) {
  std::printf("\n%s: %d entries%s, %d manufacturers\n", name, f.entries, f.full ? " (table full)" : "",
              f.manufacturers);
  std::printf("  scan alone:            best %8.2f ms, median %8.2f ms (%d runs)\n", Best(f.scanAlone),
              Median(f.scanAlone), runs);
  std::printf("  StartScan to filled:   best %8.2f ms, median %8.2f ms (%d runs)\n", Best(f.listsFilled),
              Median(f.listsFilled), runs);
  std::printf("  ratio filled/scan:     best %.3f, median %.3f (aim: <= 1.5)\n",
              Best(f.listsFilled) / Best(f.scanAlone), Median(f.listsFilled) / Median(f.scanAlone));
  std::printf("  longest event-loop stall during the scans: %.2f ms (aim: <= 16, one frame)\n", f.worstStall);
  std::printf("    of which the longest StartScan call itself: %.2f ms\n", f.startScanCall);
}

std::string TempFolder(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + name;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int arg = 1;
  const bool distinctOnly = argc > arg && std::strcmp(argv[arg], "--distinct-only") == 0;
  if (distinctOnly) ++arg;
  const std::string sim = argc > arg ? argv[arg] : TempFolder("gaugefit-scan-bench-realistic");
  const int runs = argc > arg + 1 ? std::atoi(argv[arg + 1]) : 9;
  if (runs < 1) {
    std::fprintf(stderr, "usage: dialog_bench [--distinct-only] [sim-folder] [runs>=1]\n");
    return 2;
  }
  QApplication app(argc, argv);
  RegisterTemplate();

  std::string error;
  if (!distinctOnly && !EnsureLibrary(sim, LibraryShape{}, &error)) {
    std::fprintf(stderr, "dialog_bench: %s\n", error.c_str());
    return 1;
  }
  const std::string distinct = TempFolder("gaugefit-dialog-bench-distinct");
  if (!EnsureDistinctLibrary(distinct, &error)) {
    std::fprintf(stderr, "dialog_bench: %s\n", error.c_str());
    return 1;
  }

  if (!distinctOnly) std::printf("synthetic library: %s\n", sim.c_str());
  std::printf("distinct-manufacturer library: %s\n", distinct.c_str());
  if (!distinctOnly) Print("synthetic library", Measure(sim, runs), runs);
  Print("distinct manufacturers", Measure(distinct, runs), runs);
  return 0;
}
