// The application object, the program's start and icon resources on
// Windows.
#include <cstdio>
#include <string>

#include "platform/mfc/win32/dialog_win.h"
// COM, for the shell's folder browser; after the system header of
// dialog_win.h.
#include <objbase.h>

namespace {

CWinApp* g_app = nullptr;

std::string ProgramName() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::string();
  std::string name(path, length);
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

// ---------------------------------------------------------------------------
// Icons

HICON AfxLoadIcon(UINT resourceId) {
  // The program's own icon resource, in the large icon size; shared, so it
  // is never destroyed.
  return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId), IMAGE_ICON, 0, 0,
                                       LR_DEFAULTSIZE | LR_SHARED));
}

// On Windows a program's icons are resources of its program file (the build
// links them in); images registered while it runs are not used.
void AfxRegisterIcon(UINT, std::vector<std::string>) {}

// ---------------------------------------------------------------------------
// Application

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp() {
  if (g_app == nullptr) g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::SetRegistryKey(const char* key) { m_registryKey = key != nullptr ? key : ""; }

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return g_app; }

const char* AfxGetAppName() {
  if (g_app != nullptr && g_app->m_pszAppName != nullptr && *g_app->m_pszAppName != '\0') return g_app->m_pszAppName;
  static const std::string name = ProgramName();
  return name.c_str();
}

void AfxEnableControlContainer() {}

int AfxWinMain(int, char**) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fprintf(stderr, "AfxWinMain: the program has no application object\n");
    return 1;
  }
  // The shell's folder browser in its newer layout needs COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  mfc::StartUiThread();
  app->m_appName = ProgramName();
  app->m_pszAppName = app->m_appName.c_str();
  int status = 0;
  if (app->InitInstance()) {
    MSG message;
    BOOL got;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) != 0 && got != -1) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (got == 0) status = static_cast<int>(message.wParam);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}
