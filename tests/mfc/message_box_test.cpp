// Message boxes: what the test hook sees, and a real box answered.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/mfc/test_dialog.h"

TEST(MessageBox, TheHookSeesTextCaptionAndType) {
  std::vector<MessageBoxRecord> boxes;
  // The observer holds a reference to the local vector, so it must be removed before this test
  // returns. While it is set, MessageBox returns IDOK without a click.
  AfxSetMessageBoxObserver([&](const MessageBoxRecord& box) { boxes.push_back(box); });
  TestDialog dialog;
  RunDialog(dialog, [&] {
    EXPECT_EQ(dialog.MessageBox("Please select an aircraft."), IDOK);
    EXPECT_EQ(dialog.MessageBox("Panel\nfile", "Report", MB_OK | MB_ICONINFORMATION), IDOK);
  });
  AfxSetMessageBoxObserver(nullptr);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Please select an aircraft.");
  EXPECT_EQ(boxes[0].caption, "mfc_test");  // the program file's name
  EXPECT_EQ(boxes[0].type, MB_OK);
  EXPECT_EQ(boxes[1].text, "Panel\nfile");
  EXPECT_EQ(boxes[1].caption, "Report");
  // MB_OK is 0, so combining it with the icon flag leaves just the icon flag.
  EXPECT_EQ(boxes[1].type, MB_ICONINFORMATION);
}

TEST(MessageBox, ARealBoxIsModalOwnedByTheDialogAndAnswered) {
  struct Seen {
    bool found = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool ownedByDialog = false;
  };
  const struct Case {
    UINT type;
    QMessageBox::Icon icon;
  } cases[] = {{MB_OK | MB_ICONERROR, QMessageBox::Critical},
               {MB_OK | MB_ICONINFORMATION, QMessageBox::Information},
               {MB_OK, QMessageBox::NoIcon}};
  for (const Case& c : cases) {
    TestDialog dialog;
    Seen seen;
    int answer = 0;
    RunDialog(dialog, [&] {
      // Queued before MessageBox because that call blocks until the box is answered. The timer
      // fires in the box's own event loop, when the box is the active modal widget.
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        seen.ownedByDialog = box->parentWidget() == dialog.GetSafeHwnd();
        // Everything is read before this click, since it closes the box and lets MessageBox
        // return. With MB_OK the only button is OK, so the front one gives IDOK.
        box->buttons().front()->click();
      });
      answer = dialog.MessageBox("The 'fs9.exe' file could not be found in this folder.\n<b>wrong</b>",
                                 "Folder \xC9rror", c.type);
    });
    EXPECT_EQ(answer, IDOK);
    // Must come first: the defaults in Seen already hold NoIcon, which the third case expects, so
    // the icon check alone could pass with no box found.
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, QString::fromUtf8("Folder Érror"));
    EXPECT_EQ(seen.text, QStringLiteral("The 'fs9.exe' file could not be found in this folder.\n<b>wrong</b>"));
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.ownedByDialog);
  }
}
