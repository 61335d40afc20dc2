// The whole road on Windows, with the real program: gaugefit.exe is started
// with no settings and a registry whose 32-bit view names a copy of the
// demo FSX folder, as the simulator's installer writes it. The test drives
// the program's dialog from outside, through the messages of its controls,
// as a user's clicks and picks would: FSX fills the lists, the Kestrel 172
// gets the gauge window, and the report box shows the exact text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/resource.h"
#include "platform/win_types.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win_settings.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFsxKey[] = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";
constexpr DWORD kMessageBoxTextId = 0xFFFF;  // the static text of a message box

// A path of the build machine as Wine shows it: the root is drive Z:.
std::string HostPath(const char* path) {
  std::string windows = path;
  if (!windows.empty() && windows[0] == '/') windows = "Z:" + windows;
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 30000) {
  const ULONGLONG start = GetTickCount64();
  while (!done()) {
    if (GetTickCount64() - start > timeoutMs) return done();
    Sleep(20);
  }
  return true;
}

// A top-level window of the process with this class and title.
HWND FindWindowOf(DWORD process, const char* className, const char* title) {
  struct Search {
    DWORD process;
    const char* className;
    const char* title;
    HWND found;
  } search{process, className, title, nullptr};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        char name[64] = "";
        char text[128] = "";
        GetClassNameA(window, name, sizeof name);
        GetWindowTextA(window, text, sizeof text);
        if (owner != s->process || !IsWindowVisible(window) || std::string(name) != s->className ||
            std::string(text) != s->title) {
          return TRUE;
        }
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &result)) return -1;
  return static_cast<LRESULT>(result);
}

std::string TextOf(HWND window) {
  char text[1024] = "";
  Send(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

std::vector<std::string> ItemsOf(HWND list) {
  std::vector<std::string> items;
  const auto count = static_cast<int>(Send(list, CB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    // Read as UTF-16 across the process boundary, then in the ANSI code
    // page, which is what the program's A calls put in.
    wchar_t wide[512] = L"";
    DWORD_PTR length = 0;
    SendMessageTimeoutW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide), SMTO_ABORTIFHUNG,
                        10000, &length);
    char text[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    items.emplace_back(text);
  }
  return items;
}

// The user picks the item with this text in the list `id`.
bool Pick(HWND dialog, int id, const std::string& text) {
  const HWND list = GetDlgItem(dialog, id);
  const std::vector<std::string> items = ItemsOf(list);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] != text) continue;
    Send(list, CB_SETCURSEL, i);
    Send(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    return true;
  }
  return false;
}

// The demo panel of the Kestrel 172 after the gauge was added as its fifth window.
std::string Kestrel172WithNimbex(const std::string& before) {
  const std::string lastTitle = "Window03=Throttle Quadrant\r\n";
  std::string after = before;
  const std::size_t at = after.find(lastTitle);
  if (at == std::string::npos) return "<the demo panel changed>";
  after.insert(at + lastTitle.size(), "Window04=Nimbex\r\n");
  after +=
      "[Window04]\r\n"
      "size_mm=400,400\r\n"
      "window_size_ratio=1.000\r\n"
      "position=6\r\n"
      "visible=0\r\n"
      "window_size=0.250,0.330\r\n"
      "Gauge00=Nimbex!Rectangular Green, 0, 0, 400, 359\r\n"
      "Gauge01=NimbexControl!Nimbex Range Switch, 0, 359, 80, 40\r\n"
      "Gauge02=NimbexControl!Nimbex Mode Switch, 320, 359, 80, 40\r\n";
  return after;
}

// A fresh user: no settings file, and the FSX key in the registry's 32-bit
// view. Both are put back as they were when the test ends.
class FreshFsxUser : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(m_settings.path().empty()); }
  void TearDown() override {
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kFsxKey, KEY_WOW64_32KEY, 0);
    if (m_process.hProcess != nullptr) {
      if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(m_process.hProcess, 99);
      CloseHandle(m_process.hProcess);
      CloseHandle(m_process.hThread);
    }
  }

  void WriteSetupPath(const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kFsxKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "SetupPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }

  // The text of the message box with this caption that the program shows
  // over `dialog`; the box is then dismissed with its OK button. "" when
  // none showed.
  std::string TakeMessageBox(HWND dialog, const char* caption) {
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = FindWindowOf(m_process.dwProcessId, "#32770", caption)) != nullptr; })) {
      ADD_FAILURE() << "no message box \"" << caption << "\"";
      return "";
    }
    EXPECT_EQ(GetWindow(box, GW_OWNER), dialog);
    const std::string text = TextOf(GetDlgItem(box, kMessageBoxTextId));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    return text;
  }

  void Start(const std::string& program) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string commandLine = "\"" + program + "\"";
    ASSERT_TRUE(CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &m_process))
        << program << ": error " << GetLastError();
  }

  SettingsFileAside m_settings;
  PROCESS_INFORMATION m_process{};
};

TEST_F(FreshFsxUser, GaugefitFillsTheListsAndAddsTheWindowWithTheReport) {
  TempDir dir;
  const std::string fsx = (fs::path(dir.path()) / "Microsoft Flight Simulator X").string();
  fs::copy(fs::path(HostPath(GAUGEFIT_SOURCE_DIR)) / "demo" / "FSX", fsx, fs::copy_options::recursive);
  const std::string panel = fsx + "\\SimObjects\\Airplanes\\Kestrel 172\\panel\\panel.cfg";
  const std::string original = ReadAll(panel);
  ASSERT_FALSE(original.empty());
  WriteSetupPath(fsx + "\\");

  Start(HostPath(GAUGEFIT_EXE));
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindWindowOf(m_process.dwProcessId, "#32770", "Nimbex Gaugefit")); }));

  // The program's icon, from its resources, in the caption bar.
  EXPECT_NE(Send(dialog, WM_GETICON, ICON_BIG), 0);
  EXPECT_NE(Send(dialog, WM_GETICON, ICON_SMALL), 0);

  // First start: FS2004, which has no folder here.
  EXPECT_EQ(Send(GetDlgItem(dialog, IDC_FS2004), BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_LOCATION)), "");

  // FSX: its folder from the registry, scanned into the lists.
  Send(GetDlgItem(dialog, IDC_FSX), BM_CLICK);
  EXPECT_EQ(Send(GetDlgItem(dialog, IDC_FSX), BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(Send(GetDlgItem(dialog, IDC_FS2004), BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_LOCATION)), fsx + "\\");
  const HWND manufacturers = GetDlgItem(dialog, IDC_MANUFACTURER);
  ASSERT_TRUE(WaitFor([&] {
    return IsWindowEnabled(manufacturers) && IsWindowEnabled(GetDlgItem(dialog, IDC_VARIATION)) &&
           TextOf(GetDlgItem(dialog, IDC_STATUS)).empty() && Send(manufacturers, CB_GETCOUNT) > 0;
  }));
  const std::vector<std::string> names = ItemsOf(manufacturers);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[1], "Osprey Aircraft");

  ASSERT_TRUE(Pick(dialog, IDC_MANUFACTURER, "Kestrel Aviation"));
  ASSERT_TRUE(Pick(dialog, IDC_MODEL, "K-172 Skylane"));
  ASSERT_TRUE(Pick(dialog, IDC_VARIATION, "Red and White"));

  // Add: the report box, owned by the dialog.
  PostMessageA(GetDlgItem(dialog, IDC_ADD_GAUGE), BM_CLICK, 0, 0);
  EXPECT_EQ(TakeMessageBox(dialog, "Report"),
            "Panel Successfully Updated.\n\nPanel file: " + fsx +
                "\\\\SimObjects\\Airplanes\\Kestrel 172\\panel\\panel.cfg\nWindow added: Window04\n"
                "(should be accessible through Shift-5 keypress)");
  EXPECT_EQ(ReadAll(panel), Kestrel172WithNimbex(original));
  EXPECT_EQ(ReadAll(fsx + "\\SimObjects\\Airplanes\\Kestrel 172\\panel\\panel.bak"), original);

  // A second addition to the same panel is refused and changes nothing.
  PostMessageA(GetDlgItem(dialog, IDC_ADD_GAUGE), BM_CLICK, 0, 0);
  EXPECT_EQ(TakeMessageBox(dialog, "Error"), "This panel is already updated...");
  EXPECT_EQ(ReadAll(panel), Kestrel172WithNimbex(original));

  // "Close" ends the program.
  PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  ASSERT_EQ(WaitForSingleObject(m_process.hProcess, 30000), WAIT_OBJECT_0);
  DWORD status = 1;
  GetExitCodeProcess(m_process.hProcess, &status);
  EXPECT_EQ(status, 0u);
  EXPECT_NE(m_settings.Read().find("LastUsedVer=FSX"), std::string::npos);
}

}  // namespace
