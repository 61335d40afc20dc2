// The main dialog as the user first sees it: its template, its first state,
// how it ends, and the application that runs it.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "app/resource.h"
#include "app/setup_app.h"
#include "app/setup_dlg.h"
#include "app/setup_resources.h"
#include "platform/mfc/dialog_units.h"
#include "tests/support/dialog_support.h"
#include "tests/support/fake_user.h"
#include "tests/support/qt_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_setup_dlg.h"

namespace {

// Opens the dialog's members to the tests.

// A private settings folder and an empty Wine prefix for each test.
class SetupDlgTest : public testing::Test {
 protected:
  // The environment has to be in place before a test creates its dialog. The Wine prefix has no
  // registry in it, so a simulator folder can come only from a settings file the test writes
  // itself.
  void SetUp() override {
    m_home.Set(m_dir.path());
    m_xdg.Set(m_dir / "config");
    m_prefix.Set(m_dir.MakeDir("wine"));
    m_dir.MakeDir("config");
    AfxSetMessageBoxObserver([this](const MessageBoxRecord& box) { m_boxes.push_back(box.text); });
  }
  // The observer holds a pointer to this fixture, so it must be removed before the fixture is
  // destroyed.
  void TearDown() override { AfxSetMessageBoxObserver(nullptr); }

  std::string Settings() const { return ReadFileOrFail(m_dir / "config/Gaugefit.cfg"); }

  // Declared first and so destroyed last: the variables below are restored before the folder they
  // point to goes away.
  TempDir m_dir;
  // Restored when the test ends.
  EnvVar m_home{"HOME"};
  EnvVar m_xdg{"XDG_CONFIG_HOME"};
  EnvVar m_prefix{"WINEPREFIX"};
  // The texts of the message boxes in the order they came up; empty means that none was raised.
  std::vector<std::string> m_boxes;
};

}  // namespace

TEST_F(SetupDlgTest, FirstStateWithoutSettings) {
  TestSetupDlg dialog;
  // The checks run inside the callback, while the dialog is open and its controls exist. What the
  // dialog leaves behind, such as the settings file, is checked after RunDialog returns.
  RunDialog(dialog, [&] {
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_fsx.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.m_p3d.GetCheck(), BST_UNCHECKED);
    EXPECT_FALSE(dialog.m_p3d.IsWindowEnabled());
    EXPECT_EQ(TextOf(dialog.m_location), "");  // no folder known: no scan
    EXPECT_EQ(TextOf(dialog.m_width), "25");
    EXPECT_EQ(TextOf(dialog.m_height), "33");
    EXPECT_EQ(dialog.m_visible.GetCheck(), BST_UNCHECKED);
    CButton* positions[] = {&dialog.m_pos0, &dialog.m_pos1, &dialog.m_pos2, &dialog.m_pos3, &dialog.m_pos4,
                            &dialog.m_pos5, &dialog.m_pos6, &dialog.m_pos7, &dialog.m_pos8};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(positions[i]->GetCheck(), i == 6 ? BST_CHECKED : BST_UNCHECKED) << i;
    EXPECT_EQ(SelectedOf(dialog.m_shape), "Rectangular");
    EXPECT_EQ(dialog.m_shape.GetCount(), 2);
    EXPECT_EQ(SelectedOf(dialog.m_color), "Green");
    EXPECT_EQ(dialog.m_color.GetCount(), 2);
    for (CComboBox* list : {&dialog.m_manufacturer, &dialog.m_model, &dialog.m_variation}) {
      EXPECT_EQ(list->GetCount(), 0);
      // Empty but enabled means that no scan is under way; the scan test below waits for the
      // enabled state as the sign that the lists are ready.
      EXPECT_TRUE(list->IsWindowEnabled());
    }
    EXPECT_EQ(TextOf(dialog.m_status), "");
    // The focus on "Close" decides what Enter does right after opening; EnterOnCloseEndsTheProgram
    // relies on it.
    EXPECT_EQ(dialog.GetSafeHwnd()->focusWidget(), ControlWidget(dialog, IDCANCEL));
    EXPECT_EQ(dialog.GetSafeHwnd()->windowTitle(), QStringLiteral("Nimbex Gaugefit"));
  });
  // Opening the dialog is enough to record the version, even if the user chooses nothing.
  EXPECT_NE(Settings().find("LastUsedVer=fs9"), std::string::npos);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SetupDlgTest, RecordedFsxIsRestoredShownAndScanned) {
  // The blank in the folder name shows that the path is read from the settings file whole.
  const std::string sim = m_dir.MakeDir("FSX Sim");
  m_dir.Write("FSX Sim/SimObjects/Airplanes/Test Jet/aircraft.cfg",
              "[fltsim.0]\ntitle=Test Jet\nui_manufacturer=Tester\nui_type=TJ-1\nui_variation=Blue\n");
  m_dir.Write("FSX Sim/SimObjects/Airplanes/Test Jet/panel/panel.cfg", "[Window Titles]\n");
  m_dir.Write("config/Gaugefit.cfg", "[GENERAL]\nLastUsedVer=FSX\nFSXDir=" + sim + "\n");
  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    EXPECT_EQ(dialog.m_fsx.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(TextOf(dialog.m_location), sim);
    // The scan does not finish before the dialog is shown, so the test has to wait. Both
    // conditions are needed: an enabled list alone is also what an idle dialog shows, and a filled
    // one might not be open to the user yet.
    ASSERT_TRUE(WaitUntil([&] { return dialog.m_variation.IsWindowEnabled() && dialog.m_variation.GetCount() == 1; }));
    // With one aircraft found, all three lists have their selection without any action by the
    // user.
    EXPECT_EQ(SelectedOf(dialog.m_manufacturer), "Tester");
    EXPECT_EQ(SelectedOf(dialog.m_model), "TJ-1");
    EXPECT_EQ(SelectedOf(dialog.m_variation), "Blue");
    EXPECT_EQ(TextOf(dialog.m_status), "");
  });
  EXPECT_NE(Settings().find("LastUsedVer=FSX"), std::string::npos);
}

// "P3D" is a value the settings file may hold, but its radio is disabled. The dialog falls back to
// FS2004 and overwrites the recorded version, so the old value is gone after one start.
TEST_F(SetupDlgTest, UnknownRecordedVersionBecomesFs2004) {
  m_dir.Write("config/Gaugefit.cfg", "[GENERAL]\nLastUsedVer=P3D\n");
  TestSetupDlg dialog;
  RunDialog(dialog, [&] { EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_CHECKED); });
  EXPECT_NE(Settings().find("LastUsedVer=fs9"), std::string::npos);
}

TEST_F(SetupDlgTest, TheTemplateGivesEachControlOneIdAPlaceAndATabStop) {
  RegisterSetupResources();
  const DialogTemplate& t = MainDialogTemplate();
  EXPECT_EQ(t.id, IDD_MAIN);
  EXPECT_STREQ(t.caption, "Nimbex Gaugefit");
  EXPECT_STREQ(t.fontName, "MS Shell Dlg");
  EXPECT_EQ(t.pointSize, 8);

  // Every control the program addresses is there once, of the kind its code
  // expects; static controls share -1. Each lies inside the dialog.
  using K = ControlKind;
  // The nine position radios are missing here because they are checked as a range of consecutive
  // ids further down.
  const std::map<int, K> kinds = {
      {IDCANCEL, K::PushButton},
      {IDC_FS2004, K::AutoRadioButton},
      {IDC_FSX, K::AutoRadioButton},
      {IDC_P3D, K::AutoRadioButton},
      {IDC_LOCATION, K::Edit},
      {IDC_CHANGE, K::PushButton},
      {IDC_MANUFACTURER, K::DropDownList},
      {IDC_MODEL, K::DropDownList},
      {IDC_VARIATION, K::DropDownList},
      {IDC_STATUS, K::Edit},
      {IDC_WIDTH, K::Edit},
      {IDC_HEIGHT, K::Edit},
      {IDC_VISIBLE, K::AutoCheckBox},
      {IDC_ADD_GAUGE, K::PushButton},
      {IDC_SHAPE, K::DropDownList},
      {IDC_COLOR, K::DropDownList},
  };
  // Holds pointers into the template's own control list, not copies.
  std::map<int, const DialogControlTemplate*> byId;
  int groupBoxes = 0;
  int labels = 0;
  for (const DialogControlTemplate& c : t.controls) {
    // This covers the static controls too, as it comes before the -1 rows are skipped. For a
    // drop-down list cy is the height of the open list, so that must fit inside the dialog as
    // well.
    EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.cx <= t.cx && c.y + c.cy <= t.cy) << "control " << c.id;
    // A comparison adds 0 or 1. Both totals are compared at the end with the widgets the running
    // dialog really has.
    groupBoxes += c.kind == K::GroupBox;
    labels += c.kind == K::Label;
    if (c.id == -1) continue;
    EXPECT_TRUE(byId.emplace(c.id, &c).second) << "id used twice: " << c.id;
  }
  for (const auto& [id, kind] : kinds) {
    // This must stop the test: byId[id] on a missing id would insert a null pointer, and the next
    // line would follow it.
    ASSERT_EQ(byId.count(id), 1u) << id;
    EXPECT_EQ(byId[id]->kind, kind) << id;
  }
  for (int id = IDC_POS_0; id <= IDC_POS_8; ++id) {
    ASSERT_EQ(byId.count(id), 1u) << id;
    EXPECT_EQ(byId[id]->kind, K::AutoRadioButton) << id;
    // The nine positions form one radio group of their own.
    EXPECT_EQ((byId[id]->style & WS_GROUP) != 0, id == IDC_POS_0) << id;
  }
  // A group runs from one control with WS_GROUP to the next. FS2004 opens the version group and
  // FSX must not carry the flag, or the two radios could be on together.
  EXPECT_TRUE(byId[IDC_FS2004]->style & WS_GROUP);
  EXPECT_FALSE(byId[IDC_FSX]->style & WS_GROUP);
  EXPECT_TRUE(byId[IDC_P3D]->style & WS_DISABLED);
  const auto items = [&](int id) {
    return std::vector<std::string>(byId[id]->initialItems.begin(), byId[id]->initialItems.end());
  };
  EXPECT_EQ(items(IDC_SHAPE), (std::vector<std::string>{"Rectangular", "Circular"}));
  EXPECT_EQ(items(IDC_COLOR), (std::vector<std::string>{"Green", "Amber"}));

  // The running dialog places each control from the dialog font, and Tab
  // walks the tab stops in template order, starting at "Close".
  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    QWidget* window = dialog.GetSafeHwnd();
    // The expected pixels come from the font the window really has, so the test does not depend on
    // what the machine substitutes for "MS Shell Dlg".
    const mfc::DialogBaseUnits units = mfc::BaseUnitsOf(window->font());
    EXPECT_EQ(window->size(), QSize(mfc::DialogXToPixels(units, t.cx), mfc::DialogYToPixels(units, t.cy)));
    for (const auto& [id, c] : byId) {
      if (c->kind == K::DropDownList) continue;  // its height is that of the open list
      EXPECT_EQ(ControlWidget(dialog, id)->geometry(), mfc::DialogUnitsToPixels(units, c->x, c->y, c->cx, c->cy)) << id;
      // The cast gives null for edits, which have no caption to compare.
      if (auto* button = qobject_cast<QAbstractButton*>(ControlWidget(dialog, id))) {
        EXPECT_EQ(button->text(), QString::fromUtf8(c->caption)) << id;
      }
    }
    // Collected in template order. The radios do not carry WS_TABSTOP, so none of them is in the
    // expected list.
    std::vector<int> tabOrder;
    for (const DialogControlTemplate& c : t.controls) {
      if (c.style & WS_TABSTOP) tabOrder.push_back(c.id);
    }
    EXPECT_EQ(tabOrder,
              (std::vector<int>{IDCANCEL, IDC_LOCATION, IDC_CHANGE, IDC_MANUFACTURER, IDC_MODEL, IDC_VARIATION,
                                IDC_STATUS, IDC_WIDTH, IDC_HEIGHT, IDC_VISIBLE, IDC_ADD_GAUGE, IDC_SHAPE, IDC_COLOR}));
    QWidget* widget = ControlWidget(dialog, IDCANCEL);
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
      // Moves on at least one widget, then past those that Tab does not stop at. Qt's focus chain
      // is a ring, so the loop also ends on returning to "Close"; a lost tab stop then fails the
      // comparison instead of looping for ever.
      do {
        widget = widget->nextInFocusChain();
      } while (!(widget->focusPolicy() & Qt::TabFocus) && widget != ControlWidget(dialog, IDCANCEL));
      EXPECT_EQ(widget, ControlWidget(dialog, tabOrder[i])) << "tab stop " << i;
    }
    // Equal totals mean that no box or label was left out and that no extra one was created.
    EXPECT_EQ(window->findChildren<QGroupBox*>().size(), groupBoxes);
    EXPECT_EQ(window->findChildren<QLabel*>().size(), labels);
  });
}

TEST_F(SetupDlgTest, LabelsAreCentredOnTheTextOfTheirFields) {
  // Each label's text line (where QLabel draws it) against its field, whose
  // text line is centred in the field's height.
  const struct {
    const char* label;
    int field;
  } pairs[] = {
      {"Version", IDC_FS2004},
      {"Location", IDC_LOCATION},
      {"Manufacturer", IDC_MANUFACTURER},
      {"Model", IDC_MODEL},
      {"Variation", IDC_VARIATION},
      {"Width:", IDC_WIDTH},
      {"% of the panel width", IDC_WIDTH},
      {"Height:", IDC_HEIGHT},
      {"% of the panel height", IDC_HEIGHT},
      {"Shape", IDC_SHAPE},
      {"Color", IDC_COLOR},
  };
  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    QWidget* window = dialog.GetSafeHwnd();
    for (const auto& p : pairs) {
      SCOPED_TRACE(p.label);
      const QLabel* label = nullptr;
      // Labels share the id -1, so they can be found only by their exact text, colon included.
      for (const QLabel* candidate : window->findChildren<QLabel*>()) {
        if (candidate->text() == QString::fromUtf8(p.label)) label = candidate;
      }
      ASSERT_NE(label, nullptr);
      // Asks the style where the text falls for the label's alignment, because the label's own box
      // may be taller than its text line.
      const QRect text =
          label->style()->itemTextRect(label->fontMetrics(), label->contentsRect(),
                                       static_cast<int>(label->alignment()), label->isEnabled(), label->text());
      // For example, a label at y 20 whose text starts at 1 and is 13 high has its centre at 20 +
      // 1 + 6.5 = 27.5. Dividing by 2.0 keeps the half pixel.
      const double labelCentre = label->y() + text.top() + text.height() / 2.0;
      const QWidget* field = ControlWidget(dialog, p.field);
      const double fieldCentre = field->y() + field->height() / 2.0;
      // One pixel of play allows for places and heights being rounded to whole pixels separately.
      EXPECT_NEAR(labelCentre, fieldCentre, 1.0);
    }
  });
}

TEST_F(SetupDlgTest, EnterOnCloseEndsTheProgram) {
  TestSetupDlg dialog;
  const INT_PTR result = RunDialog(dialog, [&] {
    QTest::keyClick(dialog.GetSafeHwnd()->focusWidget(), Qt::Key_Return);  // focus is on "Close"
  });
  // The result tells the two uses of Enter apart: IDCANCEL when it presses "Close", IDOK when it
  // is typed in an edit box, as in the next test.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SetupDlgTest, EnterInTheWidthBoxEndsWithoutAdding) {
  TestSetupDlg dialog;
  const INT_PTR result = RunDialog(dialog, [&] {
    QWidget* width = ControlWidget(dialog, IDC_WIDTH);
    width->setFocus();
    QTest::keyClick(width, Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(m_boxes.empty());  // the add command, which always reports, did not run
}

TEST_F(SetupDlgTest, EscEndsTheProgram) {
  TestSetupDlg dialog;
  // The key goes to the height box, not to "Close", so ending must not depend on the button having
  // the focus.
  EXPECT_EQ(RunDialog(dialog, [&] { QTest::keyClick(ControlWidget(dialog, IDC_HEIGHT), Qt::Key_Escape); }), IDCANCEL);
}

TEST_F(SetupDlgTest, ThePrepar3dRadioCannotBeSwitchedOn) {
  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    QTest::mouseClick(ControlWidget(dialog, IDC_P3D), Qt::LeftButton);
    EXPECT_EQ(dialog.m_p3d.GetCheck(), BST_UNCHECKED);
    // If the click had been taken, the version group would have switched FS2004 off.
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_CHECKED);
  });
}

TEST_F(SetupDlgTest, PositionRadiosAreOneGroup) {
  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    QTest::mouseClick(ControlWidget(dialog, IDC_POS_2), Qt::LeftButton);
    EXPECT_EQ(dialog.m_pos2.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_pos6.GetCheck(), BST_UNCHECKED);
    // Qt by default makes radio buttons with the same parent exclusive, so choosing a position
    // could otherwise clear the version.
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_CHECKED);  // another group
  });
}

TEST_F(SetupDlgTest, F1IsHarmless) {
  CSetupApp app;  // the application's map takes ID_HELP
  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    QTest::keyClick(ControlWidget(dialog, IDC_WIDTH), Qt::Key_F1);
    EXPECT_TRUE(dialog.GetSafeHwnd()->isVisible());
    // The dialog is still the active modal window, so the key has neither closed it nor opened
    // another one over it.
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.GetSafeHwnd());
  });
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SetupDlgTest, TheIconIsTheDragIconAndIsDrawnCentredWhenMinimised) {
  TestSetupDlg dialog;
  // Without this stop, two failed loads would compare equal as null below.
  ASSERT_NE(dialog.m_hIcon, nullptr);
  EXPECT_EQ(dialog.m_hIcon, AfxLoadIcon(IDR_MAINFRAME));
  QImage normal, minimised;
  RunDialog(dialog, [&] {
    EXPECT_EQ(dialog.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(dialog.m_hIcon));
    QWidget* window = dialog.GetSafeHwnd();
    EXPECT_FALSE(window->windowIcon().isNull());
    normal = window->grab().toImage();
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(dialog.IsIconic());
    minimised = QImage(window->size(), QImage::Format_ARGB32);
    // Draws into an image of the full window size, since a minimised window has nothing on screen
    // to grab. Leaving out DrawChildren keeps the controls away, so only the background and what
    // the dialog paints itself can show.
    window->render(&minimised, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  });
  ASSERT_FALSE(minimised.isNull());
  // The icon's dark face sits at the centre; the normal dialog shows its
  // plain background there (between the group boxes' contents).
  const QPoint centre(minimised.width() / 2, minimised.height() / 2);
  const QColor face = minimised.pixelColor(centre + QPoint(4, 6));
  // Lightness runs from 0 to 255: below 80 is the dark icon, while above 150 in the corner is
  // plain background, so the icon does not fill the window.
  EXPECT_LT(face.lightness(), 80);
  const QColor corner = minimised.pixelColor(2, 2);
  EXPECT_GT(corner.lightness(), 150);
}

TEST_F(SetupDlgTest, TheApplicationRunsTheDialogAndEnds) {
  CSetupApp app;
  bool closed = false;
  // This has to be queued before InitInstance, which does not return until the dialog closes. The
  // timer fires once the dialog's event loop runs; if no modal window is open by then, `closed`
  // stays false.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      closed = true;
      modal->close();
    }
  });
  // In MFC, FALSE from InitInstance tells the framework to exit instead of starting the main
  // message loop, which is right once the dialog is done.
  EXPECT_EQ(app.InitInstance(), FALSE);
  EXPECT_TRUE(closed);
  // The application must not keep a pointer to a dialog that has ended.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}
