#include "app/setup_app.h"

#include "app/setup_dlg.h"

BEGIN_MESSAGE_MAP(CSetupApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CSetupApp::InitInstance() {
  InitCommonControls();
  CWinApp::InitInstance();
  AfxEnableControlContainer();
  // Nothing reads or writes the application profile; the settings live in
  // the program's own settings file.
  SetRegistryKey("Local AppWizard-Generated Applications");

  CSetupDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;

  // The dialog has closed: end the program without the message loop.
  return FALSE;
}
