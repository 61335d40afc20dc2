/*
 * Builds the dialog template that the framework's tests share, and the dialog class that runs on
 * it. Constructing a dialog first builds and registers the template, so the id passed to the base
 * class is already known. While the dialog runs, its members are bound to the controls, and
 * handlers append to one call log whose order the tests compare.
 */
#include "tests/mfc/test_dialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>

const DialogTemplate& TestTemplate() {
  static const DialogTemplate dialogTemplate = [] {
    DialogTemplate t{IDD_TEST, "Test Dialog", 200, 150, "MS Shell Dlg", 8, {}};
    // The order is also the tab order, so Close has the focus first. A, B and C form one radio
    // group, which the next WS_GROUP row ends; D is a group of its own.
    t.controls = {
        {ControlKind::PushButton, IDCANCEL, "Close", 140, 130, 50, 14, WS_TABSTOP, {}},
        {ControlKind::PushButton, IDC_T_PUSH, "Push", 80, 130, 50, 14, WS_TABSTOP, {}},
        {ControlKind::Label, -1, "Radios", 10, 10, 30, 8, WS_GROUP, {}},
        {ControlKind::AutoRadioButton, IDC_T_RADIO_A, "A", 50, 10, 20, 10, WS_GROUP, {}},
        {ControlKind::AutoRadioButton, IDC_T_RADIO_B, "B", 80, 10, 20, 10, 0, {}},
        {ControlKind::AutoRadioButton, IDC_T_RADIO_C, "C", 110, 10, 20, 10, 0, {}},
        {ControlKind::Label, -1, "Other", 10, 25, 30, 8, WS_GROUP, {}},
        {ControlKind::AutoRadioButton, IDC_T_RADIO_D, "D", 50, 25, 20, 10, WS_GROUP, {}},
        {ControlKind::AutoCheckBox, IDC_T_CHECK, "Check", 10, 40, 60, 10, WS_TABSTOP | WS_GROUP, {}},
        {ControlKind::Edit, IDC_T_EDIT, "", 10, 55, 100, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {}},
        {ControlKind::DropDownList, IDC_T_SORTED, "", 10, 75, 100, 80, CBS_SORT | WS_VSCROLL | WS_TABSTOP, {}},
        {ControlKind::DropDownList, IDC_T_UNSORTED, "", 120, 75, 60, 50, WS_VSCROLL | WS_TABSTOP, {"One", "Two"}},
        {ControlKind::Edit, IDC_T_STATUS, "", 10, 100, 180, 12, ES_READONLY | ES_CENTER | WS_TABSTOP, {}},
    };
    return t;
  }();
  // The comma expression yields true after registering, so this static runs the call just once.
  // The address stays valid because the template is static too.
  static const bool registered = (AfxRegisterDialogTemplate(&dialogTemplate), true);
  static_cast<void>(registered);
  return dialogTemplate;
}

// Radios B, C and D have no entry, so clicking them adds nothing to the call log.
BEGIN_MESSAGE_MAP(TestDialog, CDialog)
ON_BN_CLICKED(IDC_T_PUSH, &TestDialog::OnPush)
ON_BN_CLICKED(IDC_T_RADIO_A, &TestDialog::OnRadioA)
ON_BN_CLICKED(IDC_T_CHECK, &TestDialog::OnCheck)
ON_CBN_SELCHANGE(IDC_T_SORTED, &TestDialog::OnSelchangeSorted)
ON_COMMAND(ID_HELP, &TestDialog::OnHelpCommand)
END_MESSAGE_MAP()

TestDialog::TestDialog() : CDialog(TestTemplate().id, nullptr) {}

BOOL TestDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void TestDialog::OnOK() {
  calls.push_back("OnOK");
  CDialog::OnOK();
}

void TestDialog::OnCancel() {
  calls.push_back("OnCancel");
  CDialog::OnCancel();
}

void TestDialog::OnDestroy() {
  calls.push_back("destroy");
  // Runs before the base class call, while the controls still have their windows, so a test can
  // stop its worker here. Calling an empty function would throw.
  if (onDestroy) onDestroy();
  CDialog::OnDestroy();
}

void TestDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_T_PUSH, m_push);
  DDX_Control(pDX, IDC_T_RADIO_A, m_radioA);
  DDX_Control(pDX, IDC_T_RADIO_B, m_radioB);
  DDX_Control(pDX, IDC_T_RADIO_C, m_radioC);
  DDX_Control(pDX, IDC_T_RADIO_D, m_radioD);
  DDX_Control(pDX, IDC_T_CHECK, m_check);
  DDX_Control(pDX, IDC_T_EDIT, m_edit);
  DDX_Control(pDX, IDC_T_SORTED, m_sorted);
  DDX_Control(pDX, IDC_T_UNSORTED, m_unsorted);
  DDX_Control(pDX, IDC_T_STATUS, m_status);
}


