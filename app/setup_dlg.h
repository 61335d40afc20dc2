// The main dialog IDD_MAIN: the simulator choice and folder, the three
// aircraft lists (filled by CAircraftSelectDlg), and the gauge settings.
#pragma once

#include "library/aircraft_library.h"
#include "library/aircraft_select_dlg.h"
#include "platform/mfc/afxwin.h"

class CSetupDlg : public CAircraftSelectDlg {
 public:
  explicit CSetupDlg(CWnd* parent = nullptr);
  ~CSetupDlg() override;

  CComboBox* GetManufacturerCombo() override { return &m_manufacturer; }
  CComboBox* GetModelCombo() override { return &m_model; }
  CComboBox* GetVariationCombo() override { return &m_variation; }
  CEdit* GetStatusEdit() override { return &m_status; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  // Start-up: creates the library, restores the last simulator and shows
  // and scans its folder.
  void InitSimulator(CEdit* width, CEdit* height, CEdit* location, CButton* fs2004, CButton* fsx, CButton* p3d);
  void ApplySimFolder(const char* folder, CEdit* width, CEdit* height, CEdit* location);

  // Simulator choice and folder chooser (app/sim_commands.cpp).
  void OnBnClickedFs2004();
  void OnBnClickedFsx();
  void OnBnClickedChange();
  const char* SwitchVersion(SimVersion version);
  void ChooseSimFolder(CEdit* location);

  // The add command (panel/add_gauge_command.cpp).
  void OnBnClickedAddGauge();

  void OnPaint();
  HCURSOR OnQueryDragIcon();

  HICON m_hIcon;
  CButton m_fs2004;
  CButton m_fsx;
  CButton m_p3d;
  CEdit m_location;
  CComboBox m_manufacturer;
  CComboBox m_model;
  CComboBox m_variation;
  CEdit m_width;
  CEdit m_height;
  CButton m_visible;
  CEdit m_status;
  CButton m_pos0;
  CButton m_pos1;
  CButton m_pos2;
  CButton m_pos3;
  CButton m_pos4;
  CButton m_pos5;
  CButton m_pos6;
  CButton m_pos7;
  CButton m_pos8;
  CComboBox m_shape;
  CComboBox m_color;

  DECLARE_MESSAGE_MAP()
};
