// The main dialog on the system's own dialog: every control of the template
// made by the system in place, the first state, and the restored simulator
// scanned. The settings file is the real one in %APPDATA%.
#include <gtest/gtest.h>

#include <string>

#include "app/resource.h"
#include "app/setup_dlg.h"
#include "app/setup_resources.h"
#include "tests/mfc/test_dialog.h"
#include "tests/mfc/win32/keys_win.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_setup_dlg.h"
#include "tests/support/win_settings.h"

namespace {

std::string Text(const CWnd& control) {
  char buffer[300];
  control.GetWindowText(buffer, sizeof buffer);
  return buffer;
}

std::string Selected(const CComboBox& list) {
  const int index = list.GetCurSel();
  if (index == CB_ERR) return "<none>";
  char buffer[300];
  list.GetLBText(index, buffer);
  return buffer;
}

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// No settings file when a test starts (the user's own is put back after),
// and message boxes recorded instead of shown.
class SetupDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_settings.path().empty());
    AfxSetMessageBoxObserver([this](const MessageBoxRecord& box) { m_boxes.push_back(box.text); });
  }
  void TearDown() override { AfxSetMessageBoxObserver(nullptr); }

  SettingsFileAside m_settings;
  std::vector<std::string> m_boxes;
};

}  // namespace

TEST_F(SetupDlgTest, EveryControlOfTheTemplateIsASystemControlInItsPlace) {
  RegisterSetupResources();
  const DialogTemplate& t = MainDialogTemplate();
  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    const HWND window = dialog.GetSafeHwnd();
    char title[64];
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Nimbex Gaugefit");
    // The client area is the template's size in the dialog's own units.
    RECT size{0, 0, t.cx, t.cy};
    MapDialogRect(window, &size);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);

    std::size_t count = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT), ++count) {
      ASSERT_LT(count, t.controls.size());
      const DialogControlTemplate& c = t.controls[count];
      const char* expectedClass = c.kind == ControlKind::Edit           ? "Edit"
                                  : c.kind == ControlKind::Label        ? "Static"
                                  : c.kind == ControlKind::DropDownList ? "ComboBox"
                                                                        : "Button";
      EXPECT_EQ(ClassOf(child), expectedClass) << "row " << count + 1;
      EXPECT_EQ(GetDlgCtrlID(child), c.id < 0 ? 0xFFFF : c.id) << "row " << count + 1;
      // The system moves a list's scroll bar to its drop-down part and turns
      // an edit's border into the sunken edge of the 3-D look.
      const auto style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE));
      const DWORD moved = WS_VSCROLL | WS_BORDER;
      EXPECT_EQ(style & c.style & ~moved, c.style & ~moved) << "row " << count + 1;
      EXPECT_EQ((style & WS_DISABLED) != 0, (c.style & WS_DISABLED) != 0) << "row " << count + 1;
      // Place and size, each turned into pixels on its own as the system does.
      RECT place{c.x, c.y, c.cx, c.cy};
      MapDialogRect(window, &place);
      RECT actual;
      GetWindowRect(child, &actual);
      MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&actual), 2);
      EXPECT_EQ(actual.left, place.left) << "row " << count + 1;
      EXPECT_EQ(actual.top, place.top) << "row " << count + 1;
      EXPECT_EQ(actual.right - actual.left, place.right) << "row " << count + 1;
      // A closed drop-down list is as high as its font needs.
      if (c.kind != ControlKind::DropDownList) {
        EXPECT_EQ(actual.bottom - actual.top, place.bottom) << "row " << count + 1;
      }
    }
    EXPECT_EQ(count, 40u);
  });
}

TEST_F(SetupDlgTest, FirstStateWithoutSettings) {
  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_fsx.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.m_p3d.GetCheck(), BST_UNCHECKED);
    EXPECT_FALSE(dialog.m_p3d.IsWindowEnabled());
    EXPECT_EQ(Text(dialog.m_location), "");  // the throwaway registry knows no FS2004
    EXPECT_EQ(Text(dialog.m_width), "25");
    EXPECT_EQ(Text(dialog.m_height), "33");
    EXPECT_EQ(dialog.m_visible.GetCheck(), BST_UNCHECKED);
    CButton* positions[] = {&dialog.m_pos0, &dialog.m_pos1, &dialog.m_pos2, &dialog.m_pos3, &dialog.m_pos4,
                            &dialog.m_pos5, &dialog.m_pos6, &dialog.m_pos7, &dialog.m_pos8};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(positions[i]->GetCheck(), i == 6 ? BST_CHECKED : BST_UNCHECKED) << i;
    EXPECT_EQ(Selected(dialog.m_shape), "Rectangular");
    EXPECT_EQ(dialog.m_shape.GetCount(), 2);
    EXPECT_EQ(Selected(dialog.m_color), "Green");
    EXPECT_EQ(dialog.m_color.GetCount(), 2);
    for (CComboBox* list : {&dialog.m_manufacturer, &dialog.m_model, &dialog.m_variation}) {
      EXPECT_EQ(list->GetCount(), 0);
      EXPECT_TRUE(list->IsWindowEnabled());
    }
    EXPECT_EQ(Text(dialog.m_status), "");
    EXPECT_EQ(GetFocus(), ControlWidget(dialog, IDCANCEL));
    // The template makes no push button the default; the dialog manager
    // makes the one with the focus the default while it has it.
    for (int id : {IDC_CHANGE, IDC_ADD_GAUGE}) {
      EXPECT_EQ(GetWindowLongPtrA(ControlWidget(dialog, id), GWL_STYLE) & BS_DEFPUSHBUTTON, 0) << id;
    }
    EXPECT_EQ(GetWindowLongPtrA(ControlWidget(dialog, IDCANCEL), GWL_STYLE) & BS_DEFPUSHBUTTON, BS_DEFPUSHBUTTON);
    // The Prepar3D radio takes no click.
    dialog.SendNotification(AfxSig::BnClicked, IDC_P3D);
    EXPECT_EQ(dialog.m_p3d.GetCheck(), BST_UNCHECKED);
  });
  EXPECT_NE(m_settings.Read().find("LastUsedVer=fs9"), std::string::npos);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SetupDlgTest, RecordedFsxIsRestoredShownAndScanned) {
  TempDir dir;
  const std::string sim = dir.MakeDir("FSX Sim");
  dir.Write("FSX Sim/SimObjects/Airplanes/Test Jet/aircraft.cfg",
            "[fltsim.0]\r\ntitle=Test Jet\r\nui_manufacturer=Tester\r\nui_type=TJ-1\r\nui_variation=Blue\r\n");
  dir.Write("FSX Sim/SimObjects/Airplanes/Test Jet/panel/panel.cfg", "[Window Titles]\r\n");
  m_settings.Write("[GENERAL]\r\nLastUsedVer=FSX\r\nFSXDir=" + sim + "\r\n");
  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    EXPECT_EQ(dialog.m_fsx.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(Text(dialog.m_location), sim);
    ASSERT_TRUE(WaitUntil([&] { return dialog.m_variation.IsWindowEnabled() && dialog.m_variation.GetCount() == 1; }));
    EXPECT_EQ(Selected(dialog.m_manufacturer), "Tester");
    EXPECT_EQ(Selected(dialog.m_model), "TJ-1");
    EXPECT_EQ(Selected(dialog.m_variation), "Blue");
    EXPECT_EQ(Text(dialog.m_status), "");
  });
  EXPECT_NE(m_settings.Read().find("LastUsedVer=FSX"), std::string::npos);
}

TEST_F(SetupDlgTest, TabWalksTheTabStopsInTemplateOrderAndEnterEndsTheDialog) {
  {
    TestSetupDlg dialog;
    RunDialog(dialog, [&] {
      // The system adds the tab stop to the radio that is on, so Tab also
      // stops at the on radio of each group.
      const int tabStops[] = {IDCANCEL,      IDC_FS2004, IDC_LOCATION, IDC_CHANGE, IDC_MANUFACTURER, IDC_MODEL,
                              IDC_VARIATION, IDC_STATUS, IDC_WIDTH,    IDC_HEIGHT, IDC_VISIBLE,      IDC_ADD_GAUGE,
                              IDC_POS_6,     IDC_SHAPE,  IDC_COLOR,    IDCANCEL};
      for (int id : tabStops) {
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
        PressKey(VK_TAB);
      }
    });
  }
  {
    // Enter in the width box is the OK command: the dialog ends and nothing
    // is added.
    TestSetupDlg dialog;
    const INT_PTR result = RunDialog(dialog, [&] {
      dialog.m_width.SetFocus();
      PressKey(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
  }
  {
    // Enter right after the dialog opens presses "Close".
    TestSetupDlg dialog;
    EXPECT_EQ(RunDialog(dialog, [&] { PressKey(VK_RETURN); }), IDCANCEL);
  }
  EXPECT_TRUE(m_boxes.empty());
}
