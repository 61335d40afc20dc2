/*
 * Replays a user's choices on the dialog's lists. Setting a selection from code raises no change
 * notification by itself, so Pick sends it afterwards.
 */
#include "tests/support/test_setup_dlg.h"

bool TestSetupDlg::Pick(int listId, const std::string& text) {
  CComboBox* list = listId == IDC_MANUFACTURER ? &m_manufacturer : listId == IDC_MODEL ? &m_model : &m_variation;
  const int index = list->FindStringExact(-1, text.c_str());
  if (index == CB_ERR) return false;
  list->SetCurSel(index);
  SendNotification(AfxSig::CbnSelchange, static_cast<UINT>(listId));
  return true;
}

bool TestSetupDlg::PickAircraft(const std::string& manufacturer, const std::string& model,
                                const std::string& variation) {
  // Stops at the first name not found; each pick's notification goes out before the next list is
  // searched.
  return Pick(IDC_MANUFACTURER, manufacturer) && Pick(IDC_MODEL, model) && Pick(IDC_VARIATION, variation);
}

bool TestSetupDlg::ScanDone() const {
  char status[128];
  m_status.GetWindowText(status, sizeof status);
  return !m_hScanThread.IsRunning() && status[0] == '\0' && m_variation.IsWindowEnabled();
}
