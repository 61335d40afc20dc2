// The application object, the program's start and icon resources on
// Windows.
#include <objbase.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/mfc/win32/dialog_win.h"

namespace {

CWinApp* g_app = nullptr;

// Icons registered as PNG images, for a program without an icon resource of
// that id; made into a system icon on first use.
struct IconResource {
  std::vector<std::string> pngImages;
  HICON icon = nullptr;
};

std::mutex& IconMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<UINT, IconResource>& Icons() {
  static std::map<UINT, IconResource> icons;
  return icons;
}

// The image closest to the large icon size, as a system icon; null when
// none of the images can be read.
HICON IconFromPngs(const std::vector<std::string>& pngImages) {
  const int wanted = GetSystemMetrics(SM_CXICON);
  const std::string* best = nullptr;
  int bestDistance = 0;
  for (const std::string& png : pngImages) {
    // The PNG header's width: big-endian at byte 16.
    if (png.size() < 24) continue;
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    const int width = (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19];
    const int distance = width > wanted ? width - wanted : wanted - width;
    if (best == nullptr || distance < bestDistance) {
      best = &png;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return nullptr;
  auto* data = reinterpret_cast<PBYTE>(const_cast<char*>(best->data()));
  return CreateIconFromResourceEx(data, static_cast<DWORD>(best->size()), TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
}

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
  // The program's own icon resource, in the large icon size.
  const auto resource = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId),
                                                      IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  if (resource != nullptr) return resource;
  std::lock_guard<std::mutex> lock(IconMutex());
  const auto found = Icons().find(resourceId);
  if (found == Icons().end()) return nullptr;
  if (found->second.icon == nullptr) found->second.icon = IconFromPngs(found->second.pngImages);
  return found->second.icon;
}

void AfxRegisterIcon(UINT resourceId, std::vector<std::string> pngImages) {
  std::lock_guard<std::mutex> lock(IconMutex());
  IconResource& resource = Icons()[resourceId];
  resource.pngImages = std::move(pngImages);
  // An icon made from earlier images may still be in use: it stays.
  resource.icon = nullptr;
}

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
