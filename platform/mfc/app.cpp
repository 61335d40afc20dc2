// The application object, the program's start, and icon resources.
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/mfc/afxwin.h"
#include "platform/mfc/icons.h"

namespace {

CWinApp* g_app = nullptr;

struct IconResource {
  std::vector<std::string> pngImages;
  QIcon icon;  // made from the images on first use
  bool made = false;
};

std::mutex& IconMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<UINT, IconResource>& Icons() {
  static std::map<UINT, IconResource> icons;  // nodes stay put: handles point at them
  return icons;
}

// Qt icons must go before the Qt application does; the registry itself
// outlives it (it is a static).
void ReleaseIcons() {
  std::lock_guard<std::mutex> lock(IconMutex());
  for (auto& entry : Icons()) {
    entry.second.icon = QIcon();
    entry.second.made = false;
  }
}

std::string ProgramName() {
  if (QCoreApplication::instance() == nullptr) return std::string();
  // The program file's name without its (last) extension.
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

}  // namespace

// ---------------------------------------------------------------------------
// Icons

HICON AfxLoadIcon(UINT resourceId) {
  std::lock_guard<std::mutex> lock(IconMutex());
  const auto found = Icons().find(resourceId);
  return found == Icons().end() ? nullptr : &found->second;
}

void AfxRegisterIcon(UINT resourceId, std::vector<std::string> pngImages) {
  std::lock_guard<std::mutex> lock(IconMutex());
  IconResource& resource = Icons()[resourceId];
  resource.pngImages = std::move(pngImages);
  resource.icon = QIcon();
  resource.made = false;
}

namespace mfc {

QIcon IconOf(HICON handle) {
  if (handle == nullptr) return QIcon();
  std::lock_guard<std::mutex> lock(IconMutex());
  auto* resource = static_cast<IconResource*>(const_cast<void*>(handle));
  if (!resource->made) {
    static const bool releasedWithTheApplication = (qAddPostRoutine(ReleaseIcons), true);
    static_cast<void>(releasedWithTheApplication);
    for (const std::string& png : resource->pngImages) {
      QPixmap pixmap;
      if (pixmap.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<uint>(png.size()), "PNG")) {
        resource->icon.addPixmap(pixmap);
      }
    }
    resource->made = true;
  }
  return resource->icon;
}

}  // namespace mfc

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

void InitCommonControls() {}

void AfxEnableControlContainer() {}

// ---------------------------------------------------------------------------
// Opening the display

namespace {

void (*g_displayFailureHandler)(const char* display) = nullptr;
QtMessageHandler g_previousMessageHandler = nullptr;

// The display settings the platform plugin goes by, e.g. "DISPLAY=:1".
std::string DisplaySettings() {
  std::string out;
  for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    if (!out.empty()) out += ", ";
    out += name;
    out += '=';
    out += value;
  }
  return out.empty() ? std::string("no display set") : out;
}

// Installed while the Qt application is made. A fatal message then means no
// platform plugin could open its display; Qt would abort with advice to
// reinstall the program, which does not help. The program says what is
// wrong instead and exits. Every other message goes on as usual (Qt's own
// warnings name the display and the reason).
void DisplayOpeningMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_previousMessageHandler != nullptr) {
      g_previousMessageHandler(type, context, message);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
    return;
  }
  const std::string display = DisplaySettings();
  if (g_displayFailureHandler != nullptr) {
    g_displayFailureHandler(display.c_str());
  } else {
    std::fprintf(stderr, "The display could not be opened (%s).\n", display.c_str());
  }
  std::fflush(stderr);
  std::_Exit(2);
}

}  // namespace

void AfxSetDisplayFailureHandler(void (*handler)(const char* display)) { g_displayFailureHandler = handler; }

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fprintf(stderr, "AfxWinMain: the program has no application object\n");
    return 1;
  }
  std::unique_ptr<QApplication> qtApp;
  if (QCoreApplication::instance() == nullptr) {
    g_previousMessageHandler = qInstallMessageHandler(DisplayOpeningMessages);
    qtApp = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_previousMessageHandler);
  }
  app->m_appName = ProgramName();
  app->m_pszAppName = app->m_appName.c_str();
  QCoreApplication::setApplicationName(QString::fromStdString(app->m_appName));
  int status = 0;
  if (app->InitInstance()) status = QApplication::exec();
  return status;
}
