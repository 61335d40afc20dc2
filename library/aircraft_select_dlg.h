// The abstract dialog base that scans the aircraft library on a worker thread
// and fills the three cascading selection lists (manufacturer, model,
// variation) from the library's entries. It knows the dialog's controls only
// through four pure virtual accessors that the concrete dialog implements.
//
// Threading: the scan thread never touches a control or an accessor itself.
// Each of its control steps is one operation carried out on the dialog's
// thread (RunOnDialogThread) while the scan thread waits: a whole fill of a
// list is one such operation, so a user's selection handler only ever runs
// between whole fills, and a later fill reads the user's current selection.
// A new scan or the closing of the dialog stops the running scan first: its
// waiting and later operations are refused and the thread is joined.
#pragma once

#include <atomic>
#include <string>

#include "library/aircraft_library.h"
#include "platform/mfc/afxwin.h"

class CAircraftSelectDlg;

// The block handed to the scan thread. One per dialog, rewritten by each
// StartScan only after the previous scan thread has ended.
struct ScanThreadParams {
  CAircraftSelectDlg* dialog;
  CAircraftLibrary* library;
  const char* folder;  // the dialog's own copy of the folder text
  // Reads true once the scan was told to stop (set by the thread itself).
  const std::atomic<bool>* stop;
};

// Status line texts.
inline constexpr const char kScanningStatusText[] = "Reading aircraft library...";
// Shown after the fill when the scan found more variations than the table holds.
inline constexpr const char kLibraryFullStatusText[] = "Only the first 10000 aircraft variations are listed.";

class CAircraftSelectDlg : public CDialog {
 public:
  CAircraftSelectDlg(UINT templateId, CWnd* parent);
  ~CAircraftSelectDlg() override;

  // Stops a running scan before any control goes away.
  void OnDestroy() override;

  virtual CComboBox* GetManufacturerCombo() = 0;
  virtual CComboBox* GetModelCombo() = 0;
  virtual CComboBox* GetVariationCombo() = 0;
  virtual CEdit* GetStatusEdit() = 0;

  // Selection-change handlers, entered in the concrete dialog's message map
  // (public so that a derived map can name them through this class).
  void OnSelchangeManufacturer();
  void OnSelchangeModel();

 protected:
  // On the dialog's thread. An empty folder changes nothing. Otherwise stops
  // a running scan, empties and disables the three lists and starts a new
  // scan thread over a copy of `folder`; returns without waiting for it.
  void StartScan(const char* folder);

  // The scan thread's body; returns 0 when it ran to its end, 1 when it was
  // stopped or could not reach the dialog.
  static DWORD ScanThreadProc(ScanThreadParams* params);

  // Each fill of the models or variations is one operation on the dialog's
  // thread (run at once when called there); the manufacturer fill is a row of
  // short ones. Each returns false when an operation was refused because the
  // scan was stopped or the dialog is gone.
  bool FillManufacturers();
  bool FillModels();
  bool FillVariations();

  // The folder the last scan went over: the simulator folder that the
  // library's entries come from.
  const std::string& ScannedFolder() const { return m_scanFolder; }

  CAircraftLibrary* m_pLibrary = nullptr;
  CWorkerThread m_hScanThread;
  ScanThreadParams m_scanParams{};

 private:
  // The bodies of the fills; run on the dialog's thread only. The
  // manufacturer fill adds the entries from index `from` on for a bounded
  // time and returns the index to go on from, or -1 when the table is done.
  int FillManufacturersNow(int from);
  void FillModelsNow();
  void FillVariationsNow();
  // Steps after the manufacturer fill: select the first manufacturer, set the
  // status line, enable the manufacturer list.
  void FinishManufacturersNow(bool libraryFull);

  // The folder text the running scan works on.
  std::string m_scanFolder;
  // Set by the selection handlers, cleared by StartScan; read and written on
  // the dialog's thread only.
  bool m_userSelectedDuringScan = false;
};
