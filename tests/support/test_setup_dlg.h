// The program's main dialog for the tests: its controls opened up, and the
// user's clicks and picks.
#pragma once

#include <string>

#include "app/resource.h"
#include "app/setup_dlg.h"

class TestSetupDlg : public CSetupDlg {
 public:
  using CAircraftSelectDlg::m_pLibrary;
  using CSetupDlg::m_color;
  using CSetupDlg::m_fs2004;
  using CSetupDlg::m_fsx;
  using CSetupDlg::m_height;
  using CSetupDlg::m_hIcon;
  using CSetupDlg::m_location;
  using CSetupDlg::m_manufacturer;
  using CSetupDlg::m_model;
  using CSetupDlg::m_p3d;
  using CSetupDlg::m_pos0;
  using CSetupDlg::m_pos1;
  using CSetupDlg::m_pos2;
  using CSetupDlg::m_pos3;
  using CSetupDlg::m_pos4;
  using CSetupDlg::m_pos5;
  using CSetupDlg::m_pos6;
  using CSetupDlg::m_pos7;
  using CSetupDlg::m_pos8;
  using CSetupDlg::m_shape;
  using CSetupDlg::m_status;
  using CSetupDlg::m_variation;
  using CSetupDlg::m_visible;
  using CSetupDlg::m_width;

  bool ScanRunning() const { return m_hScanThread.IsRunning(); }

  // A click on a button, as the user makes it (radios and check boxes toggle).
  void Click(int id) { SendNotification(AfxSig::BnClicked, static_cast<UINT>(id)); }
  // The user picks the item with exactly this text (without regard to case)
  // in one of the three aircraft lists. False when the list has no such item.
  bool Pick(int listId, const std::string& text);
  // Picks manufacturer, model and variation in turn.
  bool PickAircraft(const std::string& manufacturer, const std::string& model, const std::string& variation);
  // The scan has ended and filled the lists: no scan runs, the status line is
  // empty and the variation list may be used.
  bool ScanDone() const;
};
