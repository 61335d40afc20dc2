#include "app/setup_dlg.h"

#include <cstdio>
#include <new>

#include "app/resource.h"
#include "app/setup_resources.h"
#include "platform/text.h"

namespace {

// The gauge size every run starts with, in percent of the panel.
constexpr int kDefaultWidthPercent = 25;
constexpr int kDefaultHeightPercent = 33;

void SetNumberText(CEdit* edit, int value) {
  char text[16];
  if (FormatFits(text, sizeof text, "%d", value)) edit->SetWindowText(text);
}

// The template and icon must be known before the dialog names them.
UINT RegisteredMainTemplate() {
  RegisterSetupResources();
  return IDD_MAIN;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSetupDlg, CAircraftSelectDlg)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_FSX, &CSetupDlg::OnBnClickedFsx)
ON_BN_CLICKED(IDC_FS2004, &CSetupDlg::OnBnClickedFs2004)
ON_CBN_SELCHANGE(IDC_MANUFACTURER, &CAircraftSelectDlg::OnSelchangeManufacturer)
ON_CBN_SELCHANGE(IDC_MODEL, &CAircraftSelectDlg::OnSelchangeModel)
ON_BN_CLICKED(IDC_CHANGE, &CSetupDlg::OnBnClickedChange)
ON_BN_CLICKED(IDC_ADD_GAUGE, &CSetupDlg::OnBnClickedAddGauge)
END_MESSAGE_MAP()

CSetupDlg::CSetupDlg(CWnd* parent)
    : CAircraftSelectDlg(RegisteredMainTemplate(), parent), m_hIcon(AfxLoadIcon(IDR_MAINFRAME)) {}

CSetupDlg::~CSetupDlg() {
  // The scan thread works on the library: it is stopped (normally it was,
  // when the dialog ended) before the library goes.
  m_hScanThread.Stop();
  delete m_pLibrary;
}

void CSetupDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_FS2004, m_fs2004);
  DDX_Control(pDX, IDC_FSX, m_fsx);
  DDX_Control(pDX, IDC_P3D, m_p3d);
  DDX_Control(pDX, IDC_LOCATION, m_location);
  DDX_Control(pDX, IDC_MANUFACTURER, m_manufacturer);
  DDX_Control(pDX, IDC_MODEL, m_model);
  DDX_Control(pDX, IDC_VARIATION, m_variation);
  DDX_Control(pDX, IDC_WIDTH, m_width);
  DDX_Control(pDX, IDC_HEIGHT, m_height);
  DDX_Control(pDX, IDC_VISIBLE, m_visible);
  DDX_Control(pDX, IDC_STATUS, m_status);
  DDX_Control(pDX, IDC_POS_0, m_pos0);
  DDX_Control(pDX, IDC_POS_1, m_pos1);
  DDX_Control(pDX, IDC_POS_2, m_pos2);
  DDX_Control(pDX, IDC_POS_3, m_pos3);
  DDX_Control(pDX, IDC_POS_4, m_pos4);
  DDX_Control(pDX, IDC_POS_5, m_pos5);
  DDX_Control(pDX, IDC_POS_6, m_pos6);
  DDX_Control(pDX, IDC_POS_7, m_pos7);
  DDX_Control(pDX, IDC_POS_8, m_pos8);
  DDX_Control(pDX, IDC_SHAPE, m_shape);
  DDX_Control(pDX, IDC_COLOR, m_color);
}

BOOL CSetupDlg::OnInitDialog() {
  // Adds the shape and colour items of the template and binds the members.
  CAircraftSelectDlg::OnInitDialog();

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  InitSimulator(&m_width, &m_height, &m_location, &m_fs2004, &m_fsx, &m_p3d);

  m_pos6.SetCheck(BST_CHECKED);
  m_shape.SetCurSel(0);
  m_color.SetCurSel(0);
  // The platform then gives the focus to the first tab stop, "Close".
  return TRUE;
}

void CSetupDlg::InitSimulator(CEdit* width, CEdit* height, CEdit* location, CButton* fs2004, CButton* fsx,
                              CButton* p3d) {
  // One library for the whole run; a dialog shown again keeps it.
  if (m_pLibrary == nullptr) {
    try {
      m_pLibrary = new CAircraftLibrary();
    } catch (const std::bad_alloc&) {
      MessageBox("There is not enough memory for the aircraft library.", "Error", MB_OK | MB_ICONERROR);
      EndDialog(IDCANCEL);
      return;
    }
  }

  SimVersion version = m_pLibrary->ReadLastVersion();
  if (version == kSimNone) version = kSimFs2004;
  if (version == kSimFs2004) fs2004->SetCheck(BST_CHECKED);
  if (version == kSimFsx) fsx->SetCheck(BST_CHECKED);
  if (version == kSimP3d) p3d->SetCheck(BST_CHECKED);

  const char* folder = m_pLibrary->SelectVersion(version);
  ApplySimFolder(folder, width, height, location);
}

void CSetupDlg::ApplySimFolder(const char* folder, CEdit* width, CEdit* height, CEdit* location) {
  location->SetWindowText(folder);
  SetNumberText(width, kDefaultWidthPercent);
  SetNumberText(height, kDefaultHeightPercent);
  StartScan(folder);
}

void CSetupDlg::OnPaint() {
  if (IsIconic()) {
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

    // The icon, centred in the client rectangle.
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
  } else {
    CAircraftSelectDlg::OnPaint();
  }
}

// The cursor shown while the minimised dialog is dragged.
HCURSOR CSetupDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }
