// The commands that change which simulator's aircraft the dialog shows: the
// FS2004 and FSX radios, and "Change..." with its folder chooser.
#include "app/setup_dlg.h"

#include <cerrno>
#include <string>

#include "panel/add_gauge_values.h"
#include "platform/files/files.h"
#include "platform/mfc/shlobj.h"
#include "platform/path_sep.h"
#include "platform/text.h"

namespace {

// What the folder chooser knows of a simulator: its name in the browser's
// title and the executable that must lie in the chosen folder.
struct SimFolderTest {
  const char* name;
  const char* executable;
};

// Only FS2004 and FSX have a chooser; for any other version it does nothing.
const SimFolderTest* FolderTestOf(SimVersion version) {
  static const SimFolderTest kFs2004 = {"FS2004", "fs9.exe"};
  static const SimFolderTest kFsx = {"FSX", "fsx.exe"};
  if (version == kSimFs2004) return &kFs2004;
  if (version == kSimFsx) return &kFsx;
  return nullptr;
}

// Shows the folder browser and copies the chosen folder's path into
// `folder`. False when the user cancelled or chose an item without a path.
bool BrowseForFolder(const char* title, char (&folder)[MAX_PATH]) {
  BROWSEINFOA info{};
  info.hwndOwner = nullptr;
  info.pidlRoot = nullptr;
  info.pszDisplayName = nullptr;
  info.lpszTitle = title;
  info.ulFlags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
  info.lpfn = nullptr;
  info.lParam = 0;
  info.iImage = 0;
  PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
  if (item == nullptr) return false;
  const BOOL hasPath = SHGetPathFromIDListA(item, folder);
  CoTaskMemFree(item);
  return hasPath != FALSE;
}

// Why a chosen folder could not be stored, in plain words. EINVAL: the
// settings file cannot hold the folder's name as it is.
std::string SaveFailureText(int error) {
  if (error == EINVAL) {
    return "its name holds a line break or characters the settings file cannot hold";
  }
  return DescribeFileError(error, "Gaugefit.cfg");
}

}  // namespace

void CSetupDlg::OnBnClickedFs2004() { m_location.SetWindowText(SwitchVersion(kSimFs2004)); }

void CSetupDlg::OnBnClickedFsx() { m_location.SetWindowText(SwitchVersion(kSimFsx)); }

const char* CSetupDlg::SwitchVersion(SimVersion version) {
  // Records the version, finds its folder and scans it afresh (also when the
  // radio was already on); an empty folder starts no scan, so the lists keep
  // what they show.
  const char* folder = m_pLibrary->SelectVersion(version);
  StartScan(folder);
  return folder;
}

void CSetupDlg::OnBnClickedChange() { ChooseSimFolder(&m_location); }

void CSetupDlg::ChooseSimFolder(CEdit* location) {
  const SimVersion version = m_pLibrary->GetVersion();
  const SimFolderTest* sim = FolderTestOf(version);
  if (sim == nullptr) return;

  char title[64];
  if (!FormatFits(title, sizeof title, "Select %s installation folder", sim->name)) return;

  char folder[MAX_PATH];
  if (!BrowseForFolder(title, folder)) return;

  // The browser is modal, so the simulator cannot change while it is open;
  // should it have changed all the same, the tested executable would belong
  // to another simulator than the one the folder would be stored for.
  if (m_pLibrary->GetVersion() != version) return;

  // A test path that does not fit cannot name the executable: not found.
  char executablePath[MAX_PATH];
  const bool found = FormatFits(executablePath, sizeof executablePath, "%s" PATH_SEP "%s", folder, sim->executable) &&
                     _access(executablePath, 0) != -1;
  if (!found) {
    char message[160];
    if (FormatFits(message, sizeof message,
                   "The '%s' file could not be found in this folder.\nIt may be the wrong folder.", sim->executable)) {
      MessageBox(message, "Folder Error", MB_OK | MB_ICONERROR);
    }
    return;
  }

  // The scan reads the folder back from the settings file: one that could not
  // be stored there would leave the box naming a folder that is neither
  // scanned nor found at the next start. The user is told why, and nothing
  // changes.
  const FileResult saved = m_pLibrary->SaveSimFolder(folder);
  if (!saved.ok) {
    const std::string message = "The folder could not be stored in the settings file: " + SaveFailureText(saved.error) +
                                ".\nThe simulator folder was left as it was.";
    MessageBox(message.c_str(), "Folder Error", MB_OK | MB_ICONERROR);
    return;
  }
  location->SetWindowText(folder);
  // The folder is resolved anew from the settings, so the scan gets what a
  // later start would find.
  const char* resolved = m_pLibrary->SelectVersion(m_pLibrary->GetVersion());
  StartScan(resolved);
}
