// The add command of the main dialog: adds the gauge window to the panel of
// the aircraft the three lists name, and tells the user the outcome.
#include <string>

#include "app/setup_dlg.h"
#include "panel/add_gauge_values.h"
#include "panel/gauge_window.h"

namespace {

constexpr char kGaugeWindowTitle[] = "Nimbex";
constexpr char kErrorCaption[] = "Error";
constexpr char kReportCaption[] = "Report";

// Size of the buffers the list texts are read into.
constexpr int kListTextSize = 256;
// The size boxes are read 8 characters at a time, plus the terminator.
constexpr int kSizeTextSize = 9;

// Copies the text of the list's selected item into `text`. False when the
// list has no selection or the item's text would not fit; no entry of the
// library has a text that long, so such an item names no aircraft.
bool ReadSelectedText(const CComboBox& list, char (&text)[kListTextSize]) {
  const int selected = list.GetCurSel();
  if (selected == CB_ERR) return false;
  const int length = list.GetLBTextLen(selected);
  if (length < 0 || length >= kListTextSize) return false;
  return list.GetLBText(selected, text) != CB_ERR;
}

// The number at the start of a size box, as a fraction of the panel.
bool ReadSizeFraction(const CEdit& box, float* fraction) {
  char text[kSizeTextSize] = {};
  box.GetWindowText(text, sizeof text);
  int percent = 0;
  if (!ReadPercent(text, &percent)) return false;
  *fraction = PercentToFraction(percent);
  return true;
}

}  // namespace

void CSetupDlg::OnBnClickedAddGauge() {
  char model[kListTextSize];
  char manufacturer[kListTextSize];
  char variation[kListTextSize];
  if (!ReadSelectedText(m_model, model) || !ReadSelectedText(m_manufacturer, manufacturer) ||
      !ReadSelectedText(m_variation, variation) || m_pLibrary == nullptr || m_pLibrary->GetCount() == 0) {
    MessageBox(kSelectAircraftText);
    return;
  }
  const int index = FindAircraftEntry(*m_pLibrary, manufacturer, model, variation);
  if (index < 0) {
    MessageBox(kSelectAircraftText);
    return;
  }

  const AircraftEntry& entry = *m_pLibrary->GetEntry(index);
  char panelPath[MAX_PATH];
  if (!BuildPanelPath(entry, panelPath)) {
    MessageBox(kPanelPathTooLongText, kErrorCaption, MB_OK | MB_ICONERROR);
    return;
  }
  // An aircraft package may carry a panel.cfg (or a panel folder) that is a
  // symbolic link to some file of the user's: it is neither backed up nor
  // changed. Links that stay inside the simulator folder are fine.
  bool inside = false;
  const FileResult where = CheckPanelInside(panelPath, ScannedFolder().c_str(), entry.folder, &inside);
  if (!where.ok && IsNoSuchFileError(where.error)) {
    MessageBox(kNoPanelFileText, kErrorCaption, MB_OK | MB_ICONERROR);
    return;
  }
  if (!where.ok) {
    MessageBox(ReadFailedText(where.error).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
    return;
  }
  if (!inside) {
    MessageBox(kPanelOutsideText, kErrorCaption, MB_OK | MB_ICONERROR);
    return;
  }

  // Both sizes are checked before anything is written, so a bad size leaves
  // no backup behind either.
  GaugeWindowRequest request;
  request.title = kGaugeWindowTitle;
  if (!ReadSizeFraction(m_width, &request.widthFraction)) {
    MessageBox(kBadWidthText, kErrorCaption, MB_OK | MB_ICONERROR);
    return;
  }
  if (!ReadSizeFraction(m_height, &request.heightFraction)) {
    MessageBox(kBadHeightText, kErrorCaption, MB_OK | MB_ICONERROR);
    return;
  }
  BuildGaugeText(m_shape.GetCurSel(), m_color.GetCurSel(), request.gauge);

  // The position radios are one group and one of them is on from the start.
  const CButton* positions[] = {&m_pos0, &m_pos1, &m_pos2, &m_pos3, &m_pos4, &m_pos5, &m_pos6, &m_pos7, &m_pos8};
  for (int i = 0; i < 9; ++i) {
    if (positions[i]->GetCheck() == BST_CHECKED) {
      request.position = i;
      break;
    }
  }
  request.visible = m_visible.GetCheck() == BST_CHECKED;

  int error = 0;
  const int window = m_pLibrary->PrepareWindowSlot(panelPath, kGaugeWindowTitle, &error);
  switch (window) {
    case kSlotNoPanelFile:
      MessageBox(kNoPanelFileText, kErrorCaption, MB_OK | MB_ICONERROR);
      return;
    case kSlotAlreadyUpdated:
      MessageBox(kAlreadyUpdatedText, kErrorCaption, MB_OK | MB_ICONERROR);
      return;
    case kSlotReadFailed:
      MessageBox(ReadFailedText(error).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
      return;
    case kSlotPanelLocked:
      MessageBox(PanelLockedText(error).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
      return;
    default:
      break;
  }
  if (window < 0) {
    MessageBox(BackupFailedText(error).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
    return;
  }
  const FileResult written = WriteGaugeWindow(panelPath, window, request);
  if (!written.ok) {
    MessageBox(PanelWriteFailedText(written).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
    return;
  }
  const std::string report = BuildReportText(panelPath, window);
  MessageBox(report.c_str(), kReportCaption, MB_OK | MB_ICONINFORMATION);
}
