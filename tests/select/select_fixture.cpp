/*
 * Puts a real dialog with three sorted lists and a read-only line around CAircraftSelectDlg, so
 * that tests can drive it as a user would. The constructor registers the template, DoDataExchange
 * binds the controls, and OnInitDialog and OnDestroy raise atomic flags that mark when the
 * controls are usable. RunDialog holds its script back until the first flag is up; the accessors
 * count calls that come after the second. The other helpers read lists back, keep events flowing
 * and write aircraft folders to scan.
 */
#include "tests/select/select_fixture.h"

#include "tests/support/aircraft_cfg.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <ostream>
#include <thread>

void RegisterSelectTemplate() {
  // Static, so the address handed over below stays valid for the whole run and repeated calls pass
  // the same object.
  static const DialogTemplate dialogTemplate{
      kSelectTemplateId,
      "Aircraft",
      240,
      90,
      "MS Shell Dlg",
      8,
      {
          {ControlKind::DropDownList, kManufacturerId, "", 10, 10, 220, 100, CBS_SORT | WS_VSCROLL | WS_TABSTOP, {}},
          {ControlKind::DropDownList, kModelId, "", 10, 25, 220, 80, CBS_SORT | WS_VSCROLL | WS_TABSTOP, {}},
          {ControlKind::DropDownList, kVariationId, "", 10, 40, 220, 60, CBS_SORT | WS_VSCROLL | WS_TABSTOP, {}},
          {ControlKind::Edit,
           kStatusId,
           "",
           10,
           55,
           220,
           12,
           ES_READONLY | ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP,
           {}},
          {ControlKind::PushButton, IDCANCEL, "Close", 170, 70, 60, 14, WS_TABSTOP, {}},
      }};
  AfxRegisterDialogTemplate(&dialogTemplate);
}

// The control ids belong to this template, so the map that ties them to the base class's handlers
// is here too.
BEGIN_MESSAGE_MAP(SelectTestDialog, CAircraftSelectDlg)
ON_CBN_SELCHANGE(kManufacturerId, &CAircraftSelectDlg::OnSelchangeManufacturer)
ON_CBN_SELCHANGE(kModelId, &CAircraftSelectDlg::OnSelchangeModel)
END_MESSAGE_MAP()

namespace {

// Called in the base initialiser, so the template is registered before the base constructor gets
// its id; the constructor body would run too late.
UINT RegisteredSelectTemplate() {
  RegisterSelectTemplate();
  return kSelectTemplateId;
}

}  // namespace

SelectTestDialog::SelectTestDialog(CAircraftLibrary* library)
    : CAircraftSelectDlg(RegisteredSelectTemplate(), nullptr) {
  m_pLibrary = library;
}

void SelectTestDialog::NoteTouch() {
  if (destroyed.load()) ++touchesAfterClose;
}

CComboBox* SelectTestDialog::GetManufacturerCombo() {
  NoteTouch();
  return &m_manufacturer;
}
CComboBox* SelectTestDialog::GetModelCombo() {
  NoteTouch();
  return &m_model;
}
CComboBox* SelectTestDialog::GetVariationCombo() {
  NoteTouch();
  return &m_variation;
}
CEdit* SelectTestDialog::GetStatusEdit() {
  NoteTouch();
  return &m_status;
}

void SelectTestDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, kManufacturerId, m_manufacturer);
  DDX_Control(pDX, kModelId, m_model);
  DDX_Control(pDX, kVariationId, m_variation);
  DDX_Control(pDX, kStatusId, m_status);
}

BOOL SelectTestDialog::OnInitDialog() {
  CAircraftSelectDlg::OnInitDialog();
  // Set after the base class has finished, so a waiting script finds the controls bound.
  initialized = true;
  return TRUE;
}

void SelectTestDialog::OnDestroy() {
  CAircraftSelectDlg::OnDestroy();
  // Set last: accessor calls made while the base handler runs are not counted, later ones are.
  destroyed = true;
}

void SelectTestDialog::UserSelects(int listId, int index) {
  CComboBox* list = listId == kManufacturerId ? &m_manufacturer : listId == kModelId ? &m_model : &m_variation;
  // SetCurSel sends no selection-change notification itself, so the next line does.
  list->SetCurSel(index);
  SendNotification(AfxSig::CbnSelchange, static_cast<UINT>(listId));
}

void RunDialog(SelectTestDialog& dialog, const std::function<void()>& script) {
  RunDialog(static_cast<CDialog&>(dialog), script, [&dialog] { return dialog.initialized.load(); });
}

void Pump(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

ListState ReadList(const CComboBox& list) {
  ListState state;
  state.items = ItemsOf(list);
  const int sel = list.GetCurSel();
  // CB_ERR is negative and must be caught before the cast to size_t.
  state.selected = sel == CB_ERR ? "<none>" : state.items.at(static_cast<size_t>(sel));
  state.enabled = list.IsWindowEnabled() != FALSE;
  return state;
}

// GoogleTest finds this by its name and prints both states when a comparison fails.
void PrintTo(const ListState& state, std::ostream* os) {
  *os << (state.enabled ? "enabled" : "disabled") << " {";
  for (const std::string& item : state.items) *os << '"' << item << "\" ";
  *os << "} selected \"" << state.selected << '"';
}

std::string AircraftCfg(const std::vector<Variation>& variations) {
  std::vector<CfgVariation> sections;
  for (const Variation& v : variations) sections.push_back({"", v.manufacturer, v.type, v.variation, ""});
  return AircraftCfgText(sections);
}

void WriteAircraft(const TempDir& dir, const std::string& sim, const std::string& folder,
                   const std::vector<Variation>& variations) {
  const std::string base = sim + "/Aircraft/" + folder;
  dir.Write(base + "/aircraft.cfg", AircraftCfg(variations));
  dir.Write(base + "/panel/panel.cfg", "[Window Titles]\n");
}
