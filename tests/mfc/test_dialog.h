// A small dialog for the framework's tests: one control of each kind, two
// radio groups, a sorted and an unsorted list, and handlers that count.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/afxwin.h"
#ifndef _WIN32
// RunDialog and ControlWidget on Qt.
#include "tests/support/dialog_support.h"
#endif
#include "tests/support/wait.h"

constexpr UINT IDD_TEST = 9001;
constexpr int IDC_T_PUSH = 1100;
constexpr int IDC_T_RADIO_A = 1101;
constexpr int IDC_T_RADIO_B = 1102;
constexpr int IDC_T_RADIO_C = 1103;
constexpr int IDC_T_RADIO_D = 1104;
constexpr int IDC_T_CHECK = 1105;
constexpr int IDC_T_EDIT = 1106;
constexpr int IDC_T_SORTED = 1107;
constexpr int IDC_T_UNSORTED = 1108;
constexpr int IDC_T_STATUS = 1109;

// The template, registered on first use.
const DialogTemplate& TestTemplate();

class TestDialog : public CDialog {
 public:
  TestDialog();

  CButton m_push, m_radioA, m_radioB, m_radioC, m_radioD, m_check;
  CEdit m_edit, m_status;
  CComboBox m_sorted, m_unsorted;

  // Every handler call, in order: "push", "radioA", "check", "sorted",
  // "OnOK", "OnCancel", "help", "destroy".
  std::vector<std::string> calls;
  std::function<void()> onDestroy;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void DoDataExchange(CDataExchange* pDX) override;

  void OnPush() { calls.push_back("push"); }
  void OnRadioA() { calls.push_back("radioA"); }
  void OnCheck() { calls.push_back("check"); }
  void OnSelchangeSorted() { calls.push_back("sorted"); }
  void OnHelpCommand() { calls.push_back("help"); }

  DECLARE_MESSAGE_MAP()
};

#ifdef _WIN32
// The window of the control `id` of a running dialog, an HWND
// (win32/test_dialog_win.cpp).
AfxWindowHandle ControlWidget(CDialog& dialog, int id);

// Runs `dialog` modally and calls `body` once it runs. When `body` leaves
// the dialog running, it is ended with -2. Returns DoModal's result.
INT_PTR RunDialog(CDialog& dialog, const std::function<void()>& body);
#endif

// True on the thread that runs the dialog's window.
bool OnDialogsThread(CDialog& dialog);

// Runs what is queued for the dialog's thread now.
void ProcessPendingEvents();

// The user closes the running dialog with its close box.
void CloseWithCloseBox(CDialog& dialog);
