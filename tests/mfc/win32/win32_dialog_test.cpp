// The framework on the system's own dialog and controls: what the template
// becomes, and what the system then does by itself (lists, radio groups,
// keys), as the dialog code relies on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mfc/test_dialog.h"
#include "tests/mfc/win32/keys_win.h"

namespace {

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::vector<std::string> Items(const CComboBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.GetCount(); ++i) {
    char buffer[256];
    list.GetLBText(i, buffer);
    items.emplace_back(buffer);
  }
  return items;
}

}  // namespace

TEST(Win32Dialog, TheTemplateBecomesTheSystemsControlsInTemplateOrder) {
  TestDialog dialog;
  RunDialog(dialog, [&] {
    const HWND window = dialog.GetSafeHwnd();
    EXPECT_EQ(TextOf(window), "Test Dialog");
    EXPECT_EQ(ClassOf(window), "#32770");
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_POPUP), WS_CAPTION | WS_SYSMENU | WS_POPUP);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    EXPECT_NE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    // The template's font: 8 points, normal weight, upright.
    LOGFONTA font{};
    ASSERT_NE(GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font), 0);
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(font.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(SendMessageA(ControlWidget(dialog, IDC_T_EDIT), WM_GETFONT, 0, 0),
              SendMessageA(window, WM_GETFONT, 0, 0));

    // Class and the style bits that make the kind, row for row of the
    // template (an edit's alignment is among the template's own bits).
    struct Expected {
      const char* className;
      LONG_PTR typeBits;
      LONG_PTR typeMask;
    };
    const Expected button{"Button", BS_PUSHBUTTON, 0xF}, label{"Static", SS_LEFT, 0x1F},
        radio{"Button", BS_AUTORADIOBUTTON, 0xF}, check{"Button", BS_AUTOCHECKBOX, 0xF}, edit{"Edit", 0, 0},
        list{"ComboBox", CBS_DROPDOWNLIST, 0x3};
    const Expected expected[] = {button, button, label, radio, radio, radio, label,
                                 radio,  check,  edit,  list,  list,  edit};
    const auto& controls = TestTemplate().controls;
    ASSERT_EQ(std::size(expected), controls.size());
    HWND child = GetWindow(window, GW_CHILD);
    for (std::size_t i = 0; i < controls.size(); ++i, child = GetWindow(child, GW_HWNDNEXT)) {
      ASSERT_NE(child, nullptr) << i;
      const LONG_PTR childStyle = GetWindowLongPtrA(child, GWL_STYLE);
      EXPECT_EQ(ClassOf(child), expected[i].className) << i;
      // The push button with the focus is the default one while it has it.
      const LONG_PTR typeBits =
          child == GetFocus() && expected[i].typeBits == BS_PUSHBUTTON ? BS_DEFPUSHBUTTON : expected[i].typeBits;
      EXPECT_EQ(childStyle & expected[i].typeMask, typeBits) << i;
      // The template's own style bits arrive, but for two that the system
      // moves: a list's scroll bar goes to its drop-down part, and an edit's
      // border becomes the sunken edge of the dialog's 3-D look.
      const DWORD moved = WS_VSCROLL | WS_BORDER;
      EXPECT_EQ(static_cast<DWORD>(childStyle) & controls[i].style & ~moved, controls[i].style & ~moved) << i;
      if ((controls[i].style & WS_BORDER) != 0) {
        EXPECT_TRUE((childStyle & WS_BORDER) != 0 || (GetWindowLongPtrA(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0)
            << i;
      }
      EXPECT_EQ(GetDlgCtrlID(child), controls[i].id < 0 ? 0xFFFF : controls[i].id) << i;
      if (controls[i].kind != ControlKind::DropDownList) {
        EXPECT_EQ(TextOf(child), controls[i].caption) << i;
      }
    }
    EXPECT_EQ(child, nullptr) << "more controls than the template has";
    // The template's initial items, in their order.
    EXPECT_EQ(Items(dialog.m_unsorted), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(dialog.m_push.GetDlgCtrlID(), IDC_T_PUSH);
  });
}

TEST(Win32Dialog, ListsSortFindAndKeepTheirBytes) {
  TestDialog dialog;
  RunDialog(dialog, [&] {
    CComboBox& sorted = dialog.m_sorted;
    for (const char* text : {"delta", "Alpha", "charlie", "Bravo"}) sorted.AddString(text);
    EXPECT_EQ(Items(sorted), (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta"}));
    EXPECT_EQ(sorted.FindStringExact(-1, "CHARLIE"), 2);
    EXPECT_EQ(sorted.FindStringExact(-1, "charl"), CB_ERR);  // whole texts only
    EXPECT_EQ(sorted.GetCurSel(), CB_ERR);                   // adding selects nothing
    EXPECT_EQ(dialog.m_unsorted.AddString("Zero"), 2);       // an unsorted list appends

    // 8-bit bytes pass through the A messages unchanged (0xA9 is the
    // copyright sign in the Western code page).
    const std::string copyright = "\xA9 Vintage Wings";
    const int index = sorted.AddString(copyright.c_str());
    ASSERT_GE(index, 0);
    std::vector<char> buffer(static_cast<std::size_t>(sorted.GetLBTextLen(index)) + 1);
    EXPECT_EQ(sorted.GetLBText(index, buffer.data()), static_cast<int>(copyright.size()));
    EXPECT_EQ(std::string(buffer.data()), copyright);
    dialog.m_edit.SetWindowText(copyright.c_str());
    char text[64];
    EXPECT_EQ(dialog.m_edit.GetWindowText(text, sizeof text), static_cast<int>(copyright.size()));
    EXPECT_EQ(std::string(text), copyright);
    // What the system shows, in the ANSI code page: on a Western-European
    // system (Wine's default) the copyright sign.
    wchar_t shown[64] = L"";
    GetWindowTextW(ControlWidget(dialog, IDC_T_EDIT), shown, 64);
    if (GetACP() == 1252) {
      EXPECT_EQ(std::wstring(shown), L"\u00A9 Vintage Wings");
    } else {
      ADD_FAILURE() << "expected the Western code page 1252, the system has " << GetACP();
    }
    EXPECT_EQ(dialog.m_edit.GetWindowText(text, 4), 3);  // at most size - 1 and a terminator
    EXPECT_EQ(std::string(text), copyright.substr(0, 3));

    // Selection: an index out of range selects nothing; no notification.
    EXPECT_EQ(sorted.SetCurSel(1), 1);
    EXPECT_EQ(sorted.SetCurSel(99), CB_ERR);
    EXPECT_EQ(sorted.GetCurSel(), CB_ERR);
    char untouched[8] = "keep";
    EXPECT_EQ(sorted.GetLBText(99, untouched), CB_ERR);
    EXPECT_STREQ(untouched, "keep");
    sorted.ResetContent();
    EXPECT_EQ(sorted.GetCount(), 0);
    EXPECT_EQ(dialog.calls, std::vector<std::string>{});
  });
}

TEST(Win32Dialog, RadioGroupsFollowTheTemplateAndSetCheckCouplesNothing) {
  TestDialog dialog;
  RunDialog(dialog, [&] {
    dialog.m_radioA.SetCheck(BST_CHECKED);
    dialog.m_radioB.SetCheck(BST_CHECKED);
    dialog.m_radioD.SetCheck(BST_CHECKED);
    EXPECT_EQ(dialog.m_radioA.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_radioB.GetCheck(), BST_CHECKED);

    // A click switches its radio on and the rest of its group off; the
    // radio after the next label with the group style is another group.
    dialog.SendNotification(AfxSig::BnClicked, IDC_T_RADIO_C);
    EXPECT_EQ(dialog.m_radioA.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.m_radioB.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.m_radioC.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_radioD.GetCheck(), BST_CHECKED);

    // A radio that is on notifies again; a check box toggles.
    dialog.SendNotification(AfxSig::BnClicked, IDC_T_RADIO_A);
    dialog.SendNotification(AfxSig::BnClicked, IDC_T_RADIO_A);
    dialog.SendNotification(AfxSig::BnClicked, IDC_T_CHECK);
    EXPECT_EQ(dialog.m_radioA.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_radioC.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.m_check.GetCheck(), BST_CHECKED);

    // A disabled radio takes no click.
    EXPECT_FALSE(dialog.m_radioB.EnableWindow(FALSE));
    EXPECT_FALSE(dialog.m_radioB.IsWindowEnabled());
    dialog.SendNotification(AfxSig::BnClicked, IDC_T_RADIO_B);
    EXPECT_EQ(dialog.m_radioB.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"radioA", "radioA", "check"}));

    // A selection change from the list reaches the map.
    dialog.m_sorted.AddString("x");
    dialog.SendNotification(AfxSig::CbnSelchange, IDC_T_SORTED);
    EXPECT_EQ(dialog.calls.back(), "sorted");
  });
}

TEST(Win32Dialog, TheSystemHandlesTheKeys) {
  {
    // The first tab stop has the focus; Tab goes on in template order.
    TestDialog dialog;
    RunDialog(dialog, [&] {
      EXPECT_EQ(GetFocus(), ControlWidget(dialog, IDCANCEL));
      PressKey(VK_TAB);
      EXPECT_EQ(GetFocus(), ControlWidget(dialog, IDC_T_PUSH));
      // Enter on a push button presses it.
      PressKey(VK_RETURN);
      EXPECT_EQ(dialog.calls, std::vector<std::string>{"push"});
      // Arrow keys move between the radios of a group and switch them on.
      dialog.m_radioA.SetFocus();
      dialog.SendNotification(AfxSig::BnClicked, IDC_T_RADIO_A);
      PressKey(VK_RIGHT);
      EXPECT_EQ(GetFocus(), ControlWidget(dialog, IDC_T_RADIO_B));
      EXPECT_EQ(dialog.m_radioB.GetCheck(), BST_CHECKED);
      EXPECT_EQ(dialog.m_radioA.GetCheck(), BST_UNCHECKED);
    });
  }
  {
    // Enter in an edit box is the OK command.
    TestDialog dialog;
    const INT_PTR result = RunDialog(dialog, [&] {
      dialog.m_edit.SetFocus();
      PressKey(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"OnOK", "destroy"}));
  }
  {
    // Esc is the Cancel command.
    TestDialog dialog;
    const INT_PTR result = RunDialog(dialog, [&] {
      dialog.m_edit.SetFocus();
      PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"OnCancel", "destroy"}));
  }
  {
    // F1 reaches the map's ID_HELP entry and changes nothing else; the
    // close box is the Cancel command.
    TestDialog dialog;
    const INT_PTR result = RunDialog(dialog, [&] {
      dialog.m_edit.SetFocus();
      PressKey(VK_F1);
      EXPECT_EQ(dialog.calls, std::vector<std::string>{"help"});
      CloseWithCloseBox(dialog);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"help", "OnCancel", "destroy"}));
  }
}

TEST(Win32Dialog, MessageBoxesGoToTheObserverWithTheProgramsNameAsCaption) {
  TestDialog dialog;
  std::vector<MessageBoxRecord> shown;
  AfxSetMessageBoxObserver([&](const MessageBoxRecord& box) { shown.push_back(box); });
  RunDialog(dialog, [&] {
    EXPECT_EQ(dialog.MessageBox("text only"), IDOK);
    dialog.MessageBox("with caption", "Error", MB_OK | MB_ICONERROR);
  });
  AfxSetMessageBoxObserver({});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "mfc_test");
  EXPECT_EQ(shown[1].caption, "Error");
  EXPECT_EQ(shown[1].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
}
