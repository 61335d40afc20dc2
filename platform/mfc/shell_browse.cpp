#include "platform/mfc/shlobj.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QString>

#include <cstring>
#include <string>

// A chosen item is the chosen folder's path, as local 8-bit text.
struct ITEMIDLIST {
  std::string path;
};

namespace {

FolderBrowserOverride& Override() {
  static FolderBrowserOverride browser;
  return browser;
}

// The real browser: Qt's own folder dialog, which lets the user type a path.
// Read-only mode hides the button for making a new folder.
bool RunFolderDialog(const char* title, std::string* chosen) {
  QFileDialog dialog(nullptr, QString::fromLocal8Bit(title ? title : ""));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setObjectName("gaugefitFolderBrowser");
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  *chosen = files.isEmpty() ? std::string() : QFile::encodeName(files.first()).toStdString();
  return true;
}

}  // namespace

void SetFolderBrowserOverride(FolderBrowserOverride browser) { Override() = std::move(browser); }

PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info) {
  const char* title = info != nullptr ? info->lpszTitle : nullptr;
  std::string chosen;
  const bool ok = Override() ? Override()(title, &chosen) : RunFolderDialog(title, &chosen);
  if (!ok) return nullptr;
  return new ITEMIDLIST{chosen};
}

BOOL SHGetPathFromIDListA(PIDLIST_ABSOLUTE item, char* path) {
  std::memset(path, 0, MAX_PATH);
  if (item == nullptr || item->path.empty() || item->path.size() >= MAX_PATH) return FALSE;
  std::memcpy(path, item->path.c_str(), item->path.size() + 1);
  return TRUE;
}

void CoTaskMemFree(void* item) { delete static_cast<ITEMIDLIST*>(item); }
