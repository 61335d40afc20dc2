// How a dialog ends and what the keyboard does: Enter, Esc, the close box,
// F1, and the first focus.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/mfc/test_dialog.h"

// The first tab stop of the test dialog is the IDCANCEL button, so reordering the controls changes
// the widget expected here.
TEST(Keyboard, FocusStartsOnTheFirstTabStop) {
  TestDialog dialog;
  RunDialog(dialog, [&] { EXPECT_EQ(dialog.GetSafeHwnd()->focusWidget(), ControlWidget(dialog, IDCANCEL)); });
}

TEST(Keyboard, NoPushButtonIsADefaultButton) {
  TestDialog dialog;
  RunDialog(dialog, [&] {
    // Qt turns autoDefault on for push buttons inside a QDialog, and Enter in another control
    // could then press one. Both flags must be off for Enter to become the OK command.
    for (QPushButton* button : dialog.GetSafeHwnd()->findChildren<QPushButton*>()) {
      EXPECT_FALSE(button->isDefault());
      EXPECT_FALSE(button->autoDefault());
    }
  });
}

TEST(Keyboard, EnterPressesTheFocusedPushButton) {
  TestDialog dialog;
  INT_PTR result = RunDialog(dialog, [&] {
    QWidget* push = ControlWidget(dialog, IDC_T_PUSH);
    push->setFocus();
    QTest::keyClick(push, Qt::Key_Return);
    // Checked while the dialog still runs: Enter pressed the button and did not also raise OnOK,
    // which would have ended the dialog.
    EXPECT_EQ(dialog.calls, std::vector<std::string>{"push"});
    QWidget* close = ControlWidget(dialog, IDCANCEL);
    close->setFocus();
    // Key_Enter with the keypad modifier is the numeric keypad's key; Key_Return above is the main
    // one. Both must press the focused button.
    QTest::keyClick(close, Qt::Key_Enter, Qt::KeypadModifier);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"push", "OnCancel", "destroy"}));
}

TEST(Keyboard, EnterElsewhereIsTheOkCommand) {
  // Enter ends the dialog, so each control gets a new one. The exact call list also shows that
  // Enter neither toggles the check box nor clicks the radio.
  for (int id : {IDC_T_EDIT, IDC_T_SORTED, IDC_T_CHECK, IDC_T_RADIO_A}) {
    TestDialog dialog;
    INT_PTR result = RunDialog(dialog, [&] {
      QWidget* control = ControlWidget(dialog, id);
      control->setFocus();
      QTest::keyClick(control, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK) << id;
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"OnOK", "destroy"})) << id;
  }
}

TEST(Keyboard, EscAndTheCloseBoxAreTheCancelCommand) {
  {
    TestDialog dialog;
    INT_PTR result = RunDialog(dialog, [&] { QTest::keyClick(ControlWidget(dialog, IDC_T_EDIT), Qt::Key_Escape); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"OnCancel", "destroy"}));
  }
  {
    TestDialog dialog;
    INT_PTR result = RunDialog(dialog, [&] { dialog.GetSafeHwnd()->close(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"OnCancel", "destroy"}));
  }
}

// A dialog whose OnCancel keeps it open: the close box then does not close it.
class StubbornDialog : public TestDialog {
 public:
  // The base OnCancel is not called, so nothing here reaches EndDialog and the dialog stays open.
  void OnCancel() override { calls.push_back("refused"); }
};

TEST(Keyboard, TheCloseBoxClosesOnlyWhenOnCancelEndsTheDialog) {
  StubbornDialog dialog;
  INT_PTR result = RunDialog(dialog, [&] {
    dialog.GetSafeHwnd()->close();
    EXPECT_TRUE(dialog.GetSafeHwnd()->isVisible());
    // Ends the dialog without passing through OnCancel, so "refused" is recorded once, by the
    // close attempt, and 7 becomes the result.
    dialog.EndDialog(7);
  });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"refused", "destroy"}));
}

TEST(Keyboard, F1ReachesTheHelpHandlerAndNothingElse) {
  TestDialog dialog;
  INT_PTR result = RunDialog(dialog, [&] {
    QTest::keyClick(ControlWidget(dialog, IDC_T_EDIT), Qt::Key_F1);
    EXPECT_TRUE(dialog.GetSafeHwnd()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.GetSafeHwnd());  // no box, no other window
  });
  EXPECT_EQ(result, -2);  // still running when the test ended it
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"help", "destroy"}));
}

TEST(Keyboard, EndDialogDuringInitialisationSkipsTheModalLoop) {
  class EndsAtOnce : public TestDialog {
   public:
    BOOL OnInitDialog() override {
      TestDialog::OnInitDialog();
      // Called before the modal loop starts; DoModal must still return 42 and destroy the window,
      // hence the single "destroy".
      EndDialog(42);
      return TRUE;
    }
  } dialog;
  // DoModal is called directly because the dialog never stays open for a RunDialog body to act on
  // it.
  EXPECT_EQ(dialog.DoModal(), 42);
  EXPECT_EQ(dialog.calls, std::vector<std::string>{"destroy"});
}

TEST(Keyboard, AnUnknownTemplateCannotRun) {
  CDialog dialog(12345);
  EXPECT_EQ(dialog.DoModal(), -1);
}
