// The application: runs the main dialog modally and ends with it.
#pragma once

#include "platform/mfc/afxwin.h"

class CSetupApp : public CWinApp {
 public:
  CSetupApp() = default;
  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

// The one application object (app/main.cpp).
extern CSetupApp theApp;
