// The control operations on a running dialog, as dialog code relies on them.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "tests/mfc/test_dialog.h"

namespace {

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

TEST(Controls, SetCheckLeavesTheGroupWhileAClickSwitchesItOff) {
  TestDialog dialog;
  RunDialog(dialog, [&] {
    dialog.m_radioA.SetCheck(BST_CHECKED);
    dialog.m_radioB.SetCheck(BST_CHECKED);
    dialog.m_radioD.SetCheck(BST_CHECKED);
    // BM_SETCHECK couples nothing: two radios of one group are on.
    EXPECT_EQ(dialog.m_radioA.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_radioB.GetCheck(), BST_CHECKED);

    // A click switches its radio on and the others of its group off; the
    // radio of the next group (after the label with the group style) stays.
    QTest::mouseClick(ControlWidget(dialog, IDC_T_RADIO_C), Qt::LeftButton);
    EXPECT_EQ(dialog.m_radioA.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.m_radioB.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.m_radioC.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_radioD.GetCheck(), BST_CHECKED);

    // Clicking a radio that is on keeps it on and notifies again.
    QTest::mouseClick(ControlWidget(dialog, IDC_T_RADIO_A), Qt::LeftButton);
    QTest::mouseClick(ControlWidget(dialog, IDC_T_RADIO_A), Qt::LeftButton);
    EXPECT_EQ(dialog.m_radioA.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_radioC.GetCheck(), BST_UNCHECKED);

    // A check box toggles before its notification.
    QTest::mouseClick(ControlWidget(dialog, IDC_T_CHECK), Qt::LeftButton);
    EXPECT_EQ(dialog.m_check.GetCheck(), BST_CHECKED);
    QTest::mouseClick(ControlWidget(dialog, IDC_T_CHECK), Qt::LeftButton);
    EXPECT_EQ(dialog.m_check.GetCheck(), BST_UNCHECKED);

    // A disabled radio cannot be switched on by the user.
    dialog.m_radioB.EnableWindow(FALSE);
    QTest::mouseClick(ControlWidget(dialog, IDC_T_RADIO_B), Qt::LeftButton);
    EXPECT_EQ(dialog.m_radioB.GetCheck(), BST_UNCHECKED);
  });
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"radioA", "radioA", "check", "check", "destroy"}));
}

TEST(Controls, SortedListsInsertWithoutRegardToCase) {
  TestDialog dialog;
  RunDialog(dialog, [&] {
    for (const char* text : {"beta", "Alpha", "", "alpha", "Gamma", "BETA", "_x", "10"})
      dialog.m_sorted.AddString(text);
    EXPECT_EQ(Items(dialog.m_sorted),
              (std::vector<std::string>{"", "10", "_x", "Alpha", "alpha", "beta", "BETA", "Gamma"}));
    // An unsorted list appends; the template's items come first.
    EXPECT_EQ(dialog.m_unsorted.AddString("zero"), 2);
    EXPECT_EQ(Items(dialog.m_unsorted), (std::vector<std::string>{"One", "Two", "zero"}));
    // Beyond ASCII: É and é sort together, in either encoding.
    dialog.m_sorted.ResetContent();
    EXPECT_EQ(dialog.m_sorted.GetCount(), 0);
    for (const char* text : {"\xC3\xA9tage", "Zulu", "\xC3\x89TAGE", "Echo"}) dialog.m_sorted.AddString(text);
    EXPECT_EQ(Items(dialog.m_sorted), (std::vector<std::string>{"Echo", "Zulu", "\xC3\xA9tage", "\xC3\x89TAGE"}));
  });
}

TEST(Controls, FindStringExactMatchesWholeTextsCaseIgnored) {
  TestDialog dialog;
  RunDialog(dialog, [&] {
    for (const char* text : {"Aero", "Aerostar", "\xC3\x89toile", "Zeta", "\xC9quipe"}) dialog.m_sorted.AddString(text);
    struct Case {
      const char* text;
      const char* found;  // null: CB_ERR
    } cases[] = {
        {"aero", "Aero"},
        {"AEROSTAR", "Aerostar"},
        {"Aer", nullptr},
        {"Aero ", nullptr},
        {"\xC3\xA9TOILE", "\xC3\x89toile"},  // UTF-8 é vs É
        {"\xE9QUIPE", "\xC9quipe"},          // Windows-1252 é vs É
        {"Etoile", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
      for (int start : {-1, 0, 3, 4, 99}) {
        const int index = dialog.m_sorted.FindStringExact(start, c.text);
        if (c.found == nullptr) {
          EXPECT_EQ(index, CB_ERR) << c.text;
          continue;
        }
        ASSERT_NE(index, CB_ERR) << c.text << " from " << start;
        char buffer[64];
        dialog.m_sorted.GetLBText(index, buffer);
        EXPECT_STREQ(buffer, c.found);
      }
    }
    // Duplicates in letter case: the search goes on after `startAfter` and
    // wraps round to the start.
    dialog.m_unsorted.ResetContent();
    for (const char* text : {"x", "Y", "y", "z"}) dialog.m_unsorted.AddString(text);
    EXPECT_EQ(dialog.m_unsorted.FindStringExact(-1, "y"), 1);
    EXPECT_EQ(dialog.m_unsorted.FindStringExact(1, "y"), 2);
    EXPECT_EQ(dialog.m_unsorted.FindStringExact(2, "y"), 1);
    EXPECT_EQ(dialog.m_unsorted.FindStringExact(0, "X"), 0);
  });
}

TEST(Controls, TextsKeepTheirBytes) {
  TestDialog dialog;
  RunDialog(dialog, [&] {
    const char* const texts[] = {"Rivi\xE8re \x80 \x81", "Rivi\xC3\xA8re \xE2\x82\xAC", "C:/Sim/\xC9t\xE9"};
    for (const char* text : texts) {
      dialog.m_sorted.ResetContent();
      const int index = dialog.m_sorted.AddString(text);
      char buffer[64] = {};
      EXPECT_EQ(dialog.m_sorted.GetLBTextLen(index), static_cast<int>(std::strlen(text)));
      EXPECT_EQ(dialog.m_sorted.GetLBText(index, buffer), static_cast<int>(std::strlen(text)));
      EXPECT_STREQ(buffer, text);

      dialog.m_edit.SetWindowText(text);
      char editBuffer[64] = {};
      EXPECT_EQ(dialog.m_edit.GetWindowText(editBuffer, sizeof editBuffer), static_cast<int>(std::strlen(text)));
      EXPECT_STREQ(editBuffer, text);
    }
    // Shown decoded: Windows-1252 bytes as their characters.
    dialog.m_edit.SetWindowText("Rivi\xE8re");
    EXPECT_EQ(static_cast<QLineEdit*>(ControlWidget(dialog, IDC_T_EDIT))->text(), QString::fromUtf8("Rivière"));
    // What the user types comes back as UTF-8.
    auto* edit = static_cast<QLineEdit*>(ControlWidget(dialog, IDC_T_EDIT));
    edit->clear();
    edit->insert(QString::fromUtf8("é"));  // what typing a non-ASCII letter does
    QTest::keyClick(edit, Qt::Key_1);
    char typed[16];
    dialog.m_edit.GetWindowText(typed, sizeof typed);
    EXPECT_STREQ(typed,
                 "\xC3\xA9"
                 "1");

    // At most maxCount - 1 bytes and a terminator.
    dialog.m_edit.SetWindowText("123456789012");
    char small[9];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(dialog.m_edit.GetWindowText(small, sizeof small), 8);
    EXPECT_STREQ(small, "12345678");
    EXPECT_EQ(dialog.m_edit.GetWindowText(small, 1), 0);
    EXPECT_STREQ(small, "");

    // Out of range: CB_ERR and nothing copied.
    char untouched[4] = "abc";
    EXPECT_EQ(dialog.m_sorted.GetLBText(CB_ERR, untouched), CB_ERR);
    EXPECT_EQ(dialog.m_sorted.GetLBText(5, untouched), CB_ERR);
    EXPECT_STREQ(untouched, "abc");
  });
}

TEST(Controls, OnlyTheUsersSelectionNotifies) {
  TestDialog dialog;
  RunDialog(dialog, [&] {
    // Adding to an empty list selects nothing.
    for (const char* text : {"b", "a", "c"}) dialog.m_sorted.AddString(text);
    EXPECT_EQ(dialog.m_sorted.GetCurSel(), CB_ERR);
    EXPECT_EQ(dialog.m_sorted.SetCurSel(1), 1);
    EXPECT_EQ(dialog.m_sorted.GetCurSel(), 1);
    // An item added before the selection keeps the selected item selected.
    dialog.m_sorted.AddString("0");
    EXPECT_EQ(dialog.m_sorted.GetCurSel(), 2);
    EXPECT_EQ(dialog.m_sorted.SetCurSel(7), CB_ERR);
    EXPECT_EQ(dialog.m_sorted.GetCurSel(), CB_ERR);
    dialog.m_sorted.SetCurSel(0);
    EXPECT_TRUE(dialog.calls.empty());

    // A user's change by keyboard notifies.
    auto* combo = static_cast<QComboBox*>(ControlWidget(dialog, IDC_T_SORTED));
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(dialog.m_sorted.GetCurSel(), 1);
    EXPECT_EQ(dialog.calls, std::vector<std::string>{"sorted"});

    // An empty list: nothing selected, SetCurSel selects nothing.
    dialog.m_sorted.ResetContent();
    EXPECT_EQ(dialog.m_sorted.GetCurSel(), CB_ERR);
    EXPECT_EQ(dialog.m_sorted.SetCurSel(0), CB_ERR);
    EXPECT_EQ(dialog.m_sorted.GetCurSel(), CB_ERR);

    // A disabled list takes no keys.
    dialog.m_sorted.AddString("a");
    dialog.m_sorted.AddString("b");
    EXPECT_EQ(dialog.m_sorted.EnableWindow(FALSE), FALSE);
    EXPECT_EQ(dialog.m_sorted.IsWindowEnabled(), FALSE);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(dialog.m_sorted.GetCurSel(), CB_ERR);
    EXPECT_EQ(dialog.m_sorted.EnableWindow(TRUE), TRUE);
  });
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"sorted", "destroy"}));
}

// Long lists are kept in blocks; every result must be what one plain sorted
// list gives, also for the adds between SetRedraw(FALSE) and SetRedraw(TRUE).
TEST(Controls, LongListsAndBatchedAddsGiveThePlainSortedResults) {
  TestDialog dialog;
  RunDialog(dialog, [&] {
    CComboBox& list = dialog.m_sorted;
    // A fixed shuffle of 3000 texts, some equal but for case, added half in
    // single adds and half in one batch.
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
      const int n = (i * 7919) % 3000;
      texts.push_back((n % 3 == 0 ? "Maker " : "maker ") + std::to_string(n / 2));
    }
    std::vector<std::string> expected;
    const auto folded = [](std::string s) {
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i == 1500) {
        list.SetCurSel(list.FindStringExact(-1, texts[7].c_str()));
        list.SetRedraw(FALSE);
      }
      // Each new text goes after the texts that are equal to it but for case.
      const auto at =
          std::upper_bound(expected.begin(), expected.end(), texts[i],
                           [&](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
      const int index = static_cast<int>(at - expected.begin());
      expected.insert(at, texts[i]);
      ASSERT_EQ(list.AddString(texts[i].c_str()), index) << texts[i];
      // The first of the equal texts is found, whatever the case asked.
      const auto first =
          std::lower_bound(expected.begin(), expected.end(), texts[i],
                           [&](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
      ASSERT_EQ(list.FindStringExact(-1, folded(texts[i]).c_str()), static_cast<int>(first - expected.begin()));
    }
    list.SetRedraw(TRUE);
    EXPECT_EQ(Items(list), expected);
    EXPECT_EQ(list.FindStringExact(-1, "maker 99999"), CB_ERR);
    // The item selected before the batch is still the one selected.
    char selected[256] = "";
    list.GetLBText(list.GetCurSel(), selected);
    EXPECT_EQ(folded(selected), folded(texts[7]));

    // A batch into an empty list leaves nothing selected, and emptying a long
    // list inside a batch empties it.
    list.ResetContent();
    list.SetRedraw(FALSE);
    for (int i = 0; i < 1000; ++i) list.AddString(std::to_string(i).c_str());
    EXPECT_EQ(list.GetCount(), 1000);
    list.ResetContent();
    list.AddString("only");
    list.SetRedraw(TRUE);
    EXPECT_EQ(Items(list), std::vector<std::string>{"only"});
    EXPECT_EQ(list.GetCurSel(), CB_ERR);
    // A selection asked for in a batch holds once it ends.
    list.SetRedraw(FALSE);
    list.AddString("first");
    EXPECT_EQ(list.SetCurSel(1), 1);
    list.AddString("a");
    list.SetRedraw(TRUE);
    EXPECT_EQ(list.GetCurSel(), 2);
    auto* combo = static_cast<QComboBox*>(ControlWidget(dialog, IDC_T_SORTED));
    EXPECT_EQ(combo->currentText(), QString("only"));
    EXPECT_EQ(combo->count(), 3);
  });
  // No selection set by the program notified.
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"destroy"}));
}

TEST(Controls, ControlsAreUnboundOnceTheDialogEnds) {
  TestDialog dialog;
  RunDialog(dialog, [&] {
    EXPECT_EQ(dialog.m_unsorted.GetCount(), 2);  // the template's items
    EXPECT_EQ(dialog.m_edit.GetDlgCtrlID(), IDC_T_EDIT);
  });
  EXPECT_EQ(dialog.m_edit.GetSafeHwnd(), nullptr);
  EXPECT_EQ(dialog.m_unsorted.GetCount(), CB_ERR);
  EXPECT_EQ(dialog.m_unsorted.AddString("late"), CB_ERR);
  char buffer[8] = "abc";
  EXPECT_EQ(dialog.m_edit.GetWindowText(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  // The same object runs again from a fresh template state.
  RunDialog(dialog, [&] { EXPECT_EQ(dialog.m_unsorted.GetCount(), 2); });
}

// A derived dialog's map comes before its base's; a click and a command of
// the same id are one message.
class DerivedDialog : public TestDialog {
 public:
  void OnPushHere() { calls.push_back("derived push"); }
  void OnOkCommand() { calls.push_back("derived ok"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedDialog, TestDialog)
ON_BN_CLICKED(IDC_T_PUSH, &DerivedDialog::OnPushHere)
ON_COMMAND(IDOK, &DerivedDialog::OnOkCommand)
END_MESSAGE_MAP()

TEST(MessageMap, DerivedEntriesComeFirstAndBaseEntriesStillWork) {
  DerivedDialog dialog;
  RunDialog(dialog, [&] {
    QTest::mouseClick(ControlWidget(dialog, IDC_T_PUSH), Qt::LeftButton);
    dialog.SendNotification(AfxSig::BnClicked, IDC_T_RADIO_A);  // base map entry
    EXPECT_EQ(dialog.m_radioA.GetCheck(), BST_CHECKED);
    dialog.SendNotification(AfxSig::Command, IDOK);             // derived ON_COMMAND wins over CDialog's
    dialog.SendNotification(AfxSig::CbnSelchange, IDC_T_PUSH);  // no such entry: nothing
    EXPECT_EQ(dialog.SendMessage(WM_QUERYDRAGICON), 0);         // no entry: no icon
    dialog.SendNotification(AfxSig::BnClicked, IDCANCEL);       // CDialog's map: OnCancel
  });
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"derived push", "radioA", "derived ok", "OnCancel", "destroy"}));
}
