// A small selection dialog for the tests: three sorted drop-down lists and a
// read-only status line, bound to the accessors of CAircraftSelectDlg; and
// helpers to lay out aircraft folders and run the dialog modally under a
// script. Waiting on the event loop: WaitUntil (tests/support/qt_support.h).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "library/aircraft_select_dlg.h"
#include "tests/support/dialog_support.h"
#include "tests/support/qt_support.h"
#include "tests/support/temp_dir.h"

constexpr UINT kSelectTemplateId = 7100;
constexpr int kManufacturerId = 1005;
constexpr int kModelId = 1006;
constexpr int kVariationId = 1007;
constexpr int kStatusId = 1008;

// Registers the template of SelectTestDialog; each SelectTestDialog calls it
// (registering again is harmless).
void RegisterSelectTemplate();

class SelectTestDialog : public CAircraftSelectDlg {
 public:
  explicit SelectTestDialog(CAircraftLibrary* library);

  CComboBox* GetManufacturerCombo() override;
  CComboBox* GetModelCombo() override;
  CComboBox* GetVariationCombo() override;
  CEdit* GetStatusEdit() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnDestroy() override;

  using CAircraftSelectDlg::StartScan;
  bool ScanRunning() const { return m_hScanThread.IsRunning(); }

  // The user picks item `index` of a list: selection, then the notification.
  void UserSelects(int listId, int index);

  CComboBox m_manufacturer;
  CComboBox m_model;
  CComboBox m_variation;
  CEdit m_status;

  std::atomic<bool> initialized{false};
  std::atomic<bool> destroyed{false};
  // Accessor calls after the dialog ended: any is a touch of a dead dialog.
  std::atomic<int> touchesAfterClose{0};

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void NoteTouch();
};

// Runs `dialog` modally; once it has initialised, runs `script` inside the
// dialog's event loop and then closes the dialog.
void RunDialog(SelectTestDialog& dialog, const std::function<void()>& script);

// Processes events for `ms` milliseconds.
void Pump(int ms);

// What a list shows.
struct ListState {
  std::vector<std::string> items;
  std::string selected;  // text of the selected item; "<none>" without one
  bool enabled = false;
  bool operator==(const ListState& o) const {
    return items == o.items && selected == o.selected && enabled == o.enabled;
  }
};
ListState ReadList(const CComboBox& list);
void PrintTo(const ListState& state, std::ostream* os);

// One [fltsim.N] section's display keys.
struct Variation {
  std::string manufacturer;
  std::string type;
  std::string variation;
};
// aircraft.cfg text with one complete section per variation, in order.
std::string AircraftCfg(const std::vector<Variation>& variations);
// Writes `sim`/Aircraft/`folder`/aircraft.cfg and the panel file its
// sections share.
void WriteAircraft(const TempDir& dir, const std::string& sim, const std::string& folder,
                   const std::vector<Variation>& variations);
