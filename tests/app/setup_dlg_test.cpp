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
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/qt_support.h"
#include "app/resource.h"
#include "app/setup_app.h"
#include "app/setup_dlg.h"
#include "app/setup_resources.h"
#include "platform/mfc/dialog_units.h"
#include "tests/support/fake_user.h"
#include "tests/support/temp_dir.h"

namespace {

// Opens the dialog's members to the tests.
class TestSetupDlg : public CSetupDlg {
 public:
  using CSetupDlg::m_color;
  using CSetupDlg::m_fs2004;
  using CSetupDlg::m_fsx;
  using CSetupDlg::m_height;
  using CSetupDlg::m_hIcon;
  using CSetupDlg::m_location;
  using CSetupDlg::m_manufacturer;
  using CSetupDlg::m_model;
  using CSetupDlg::m_p3d;
  using CSetupDlg::m_pos0;
  using CSetupDlg::m_pos1;
  using CSetupDlg::m_pos2;
  using CSetupDlg::m_pos3;
  using CSetupDlg::m_pos4;
  using CSetupDlg::m_pos5;
  using CSetupDlg::m_pos6;
  using CSetupDlg::m_pos7;
  using CSetupDlg::m_pos8;
  using CSetupDlg::m_shape;
  using CSetupDlg::m_status;
  using CSetupDlg::m_variation;
  using CSetupDlg::m_visible;
  using CSetupDlg::m_width;
};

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

QWidget* Control(CDialog& dialog, int id) {
  return dialog.GetSafeHwnd()->findChild<QWidget*>(QStringLiteral("control_%1").arg(id));
}


// Runs the dialog and `body` once it runs; ends it with -2 when `body` left it open.
INT_PTR RunModal(CDialog& dialog, const std::function<void()>& body) {
  QTimer::singleShot(0, [&dialog, body] {
    body();
    if (dialog.GetSafeHwnd() != nullptr && dialog.GetSafeHwnd()->isVisible()) dialog.EndDialog(-2);
  });
  return dialog.DoModal();
}

// A private settings folder and an empty Wine prefix for each test.
class SetupDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    m_home.Set(m_dir.path());
    m_xdg.Set(m_dir / "config");
    m_prefix.Set(m_dir.MakeDir("wine"));
    m_dir.MakeDir("config");
    AfxSetMessageBoxObserver([this](const MessageBoxRecord& box) { m_boxes.push_back(box.text); });
  }
  void TearDown() override { AfxSetMessageBoxObserver(nullptr); }

  std::string Settings() const { return ReadFileOrFail(m_dir / "config/Gaugefit.cfg"); }

  TempDir m_dir;
  // Restored when the test ends.
  EnvVar m_home{"HOME"};
  EnvVar m_xdg{"XDG_CONFIG_HOME"};
  EnvVar m_prefix{"WINEPREFIX"};
  std::vector<std::string> m_boxes;
};

}  // namespace

TEST_F(SetupDlgTest, FirstStateWithoutSettings) {
  TestSetupDlg dialog;
  RunModal(dialog, [&] {
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_fsx.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.m_p3d.GetCheck(), BST_UNCHECKED);
    EXPECT_FALSE(dialog.m_p3d.IsWindowEnabled());
    EXPECT_EQ(Text(dialog.m_location), "");  // no folder known: no scan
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
    EXPECT_EQ(dialog.GetSafeHwnd()->focusWidget(), Control(dialog, IDCANCEL));
    EXPECT_EQ(dialog.GetSafeHwnd()->windowTitle(), QStringLiteral("Nimbex Gaugefit"));
  });
  EXPECT_NE(Settings().find("LastUsedVer=fs9"), std::string::npos);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SetupDlgTest, RecordedFsxIsRestoredShownAndScanned) {
  const std::string sim = m_dir.MakeDir("FSX Sim");
  m_dir.Write("FSX Sim/SimObjects/Airplanes/Test Jet/aircraft.cfg",
              "[fltsim.0]\ntitle=Test Jet\nui_manufacturer=Tester\nui_type=TJ-1\nui_variation=Blue\n");
  m_dir.Write("FSX Sim/SimObjects/Airplanes/Test Jet/panel/panel.cfg", "[Window Titles]\n");
  m_dir.Write("config/Gaugefit.cfg", "[GENERAL]\nLastUsedVer=FSX\nFSXDir=" + sim + "\n");
  TestSetupDlg dialog;
  RunModal(dialog, [&] {
    EXPECT_EQ(dialog.m_fsx.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(Text(dialog.m_location), sim);
    ASSERT_TRUE(WaitUntil([&] { return dialog.m_variation.IsWindowEnabled() && dialog.m_variation.GetCount() == 1; }));
    EXPECT_EQ(Selected(dialog.m_manufacturer), "Tester");
    EXPECT_EQ(Selected(dialog.m_model), "TJ-1");
    EXPECT_EQ(Selected(dialog.m_variation), "Blue");
    EXPECT_EQ(Text(dialog.m_status), "");
  });
  EXPECT_NE(Settings().find("LastUsedVer=FSX"), std::string::npos);
}

TEST_F(SetupDlgTest, UnknownRecordedVersionBecomesFs2004) {
  m_dir.Write("config/Gaugefit.cfg", "[GENERAL]\nLastUsedVer=P3D\n");
  TestSetupDlg dialog;
  RunModal(dialog, [&] { EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_CHECKED); });
  EXPECT_NE(Settings().find("LastUsedVer=fs9"), std::string::npos);
}

TEST_F(SetupDlgTest, TheTemplateHoldsEveryControlInPlace) {
  struct Row {
    ControlKind kind;
    int id;
    const char* caption;
    int x, y, cx, cy;
    DWORD style;
  };
  using K = ControlKind;
  const DWORD list = CBS_SORT | WS_VSCROLL | WS_TABSTOP;
  const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  const Row rows[] = {
      {K::PushButton, IDCANCEL, "Close", 252, 249, 61, 16, WS_TABSTOP},
      {K::GroupBox, -1, "Flight Sim Configuration", 7, 7, 306, 52, 0},
      {K::Label, -1, "Version", 21, 22, 24, 8, WS_GROUP},
      {K::AutoRadioButton, 1000, "FS2004", 96, 22, 40, 10, WS_GROUP},
      {K::AutoRadioButton, 1001, "FSX", 176, 22, 28, 10, 0},
      {K::AutoRadioButton, 1002, "Prepar3D", 244, 22, 46, 10, WS_DISABLED},
      {K::Label, -1, "Location", 21, 39, 28, 8, WS_GROUP},
      {K::Edit, 1003, "", 53, 37, 196, 14, edit},
      {K::PushButton, 1004, "Change...", 251, 37, 50, 14, WS_TABSTOP},
      {K::GroupBox, -1, "Aircraft Library", 7, 59, 306, 74, 0},
      {K::Label, -1, "Manufacturer", 20, 74, 44, 8, WS_GROUP},
      {K::Label, -1, "Model", 20, 88, 20, 8, WS_GROUP},
      {K::Label, -1, "Variation", 20, 102, 29, 8, WS_GROUP},
      {K::DropDownList, 1005, "", 71, 71, 229, 135, list},
      {K::DropDownList, 1006, "", 71, 86, 229, 85, list},
      {K::DropDownList, 1007, "", 71, 101, 229, 59, list},
      {K::Edit, 1008, "", 14, 119, 291, 12, ES_READONLY | ES_CENTER | WS_TABSTOP | ES_AUTOHSCROLL},
      {K::GroupBox, -1, "Nimbex Gauge Addition to Panel", 7, 133, 306, 110, 0},
      {K::Label, -1, "Width:", 18, 150, 22, 8, WS_GROUP},
      {K::Edit, 1009, "", 47, 148, 30, 14, edit},
      {K::Label, -1, "% of the panel width", 79, 150, 68, 8, WS_GROUP},
      {K::Label, -1, "Height:", 18, 165, 24, 8, WS_GROUP},
      {K::Edit, 1010, "", 47, 163, 30, 14, edit},
      {K::Label, -1, "% of the panel height", 79, 165, 71, 8, WS_GROUP},
      {K::AutoCheckBox, 1011, "Visible at Startup", 203, 202, 70, 10, WS_TABSTOP},
      {K::PushButton, 1012, "Add Nimbex Gauge to Panel", 88, 220, 145, 14, WS_TABSTOP},
      {K::AutoRadioButton, 1013, "", 209, 154, 16, 8, WS_GROUP},
      {K::AutoRadioButton, 1014, "", 234, 154, 16, 8, 0},
      {K::AutoRadioButton, 1015, "", 259, 154, 16, 8, 0},
      {K::AutoRadioButton, 1016, "", 209, 167, 16, 8, 0},
      {K::AutoRadioButton, 1017, "", 234, 167, 16, 8, 0},
      {K::AutoRadioButton, 1018, "", 259, 167, 16, 8, 0},
      {K::AutoRadioButton, 1019, "", 209, 180, 16, 8, 0},
      {K::AutoRadioButton, 1020, "", 234, 180, 16, 8, 0},
      {K::AutoRadioButton, 1021, "", 259, 180, 16, 8, 0},
      {K::GroupBox, -1, "", 200, 143, 77, 51, 0},
      {K::Label, -1, "Shape", 18, 188, 21, 8, WS_GROUP},
      {K::DropDownList, 1022, "", 47, 186, 61, 58, WS_VSCROLL | WS_TABSTOP},
      {K::Label, -1, "Color", 17, 203, 18, 8, WS_GROUP},
      {K::DropDownList, 1023, "", 47, 201, 61, 48, WS_VSCROLL | WS_TABSTOP},
  };
  RegisterSetupResources();
  const DialogTemplate& t = MainDialogTemplate();
  EXPECT_EQ(t.id, IDD_MAIN);
  EXPECT_STREQ(t.caption, "Nimbex Gaugefit");
  EXPECT_EQ(t.cx, 320);
  EXPECT_EQ(t.cy, 272);
  EXPECT_STREQ(t.fontName, "MS Shell Dlg");
  EXPECT_EQ(t.pointSize, 8);
  ASSERT_EQ(t.controls.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const DialogControlTemplate& c = t.controls[i];
    EXPECT_EQ(c.kind, r.kind) << "row " << i + 1;
    EXPECT_EQ(c.id, r.id) << "row " << i + 1;
    EXPECT_STREQ(c.caption, r.caption) << "row " << i + 1;
    EXPECT_EQ(QRect(c.x, c.y, c.cx, c.cy), QRect(r.x, r.y, r.cx, r.cy)) << "row " << i + 1;
    EXPECT_EQ(c.style, r.style) << "row " << i + 1;
  }
  const auto items = [](const DialogControlTemplate& c) {
    return std::vector<std::string>(c.initialItems.begin(), c.initialItems.end());
  };
  EXPECT_EQ(items(t.controls[37]), (std::vector<std::string>{"Rectangular", "Circular"}));
  EXPECT_EQ(items(t.controls[39]), (std::vector<std::string>{"Green", "Amber"}));

  // The running dialog places each control from the dialog font, and Tab
  // walks the tab stops in template order.
  TestSetupDlg dialog;
  RunModal(dialog, [&] {
    QWidget* window = dialog.GetSafeHwnd();
    const mfc::DialogBaseUnits units = mfc::BaseUnitsOf(window->font());
    for (const Row& r : rows) {
      if (r.id < 0 || r.kind == K::DropDownList) continue;
      EXPECT_EQ(Control(dialog, r.id)->geometry(), mfc::DialogUnitsToPixels(units, r.x, r.y, r.cx, r.cy)) << r.id;
      if (auto* button = qobject_cast<QAbstractButton*>(Control(dialog, r.id))) {
        EXPECT_EQ(button->text(), QString::fromUtf8(r.caption)) << r.id;
      }
    }
    const int tabOrder[] = {IDCANCEL, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1022, 1023};
    QWidget* widget = Control(dialog, IDCANCEL);
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
      do {
        widget = widget->nextInFocusChain();
      } while (!(widget->focusPolicy() & Qt::TabFocus) && widget != Control(dialog, IDCANCEL));
      EXPECT_EQ(widget, Control(dialog, tabOrder[i])) << "tab stop " << i;
    }
    EXPECT_EQ(window->findChildren<QGroupBox*>().size(), 4);
    EXPECT_EQ(window->findChildren<QLabel*>().size(), 11);
  });
}

TEST_F(SetupDlgTest, EnterOnCloseEndsTheProgram) {
  TestSetupDlg dialog;
  const INT_PTR result = RunModal(dialog, [&] {
    QTest::keyClick(dialog.GetSafeHwnd()->focusWidget(), Qt::Key_Return);  // focus is on "Close"
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SetupDlgTest, EnterInTheWidthBoxEndsWithoutAdding) {
  TestSetupDlg dialog;
  const INT_PTR result = RunModal(dialog, [&] {
    QWidget* width = Control(dialog, IDC_WIDTH);
    width->setFocus();
    QTest::keyClick(width, Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(m_boxes.empty());  // the add command, which always reports, did not run
}

TEST_F(SetupDlgTest, EscEndsTheProgram) {
  TestSetupDlg dialog;
  EXPECT_EQ(RunModal(dialog, [&] { QTest::keyClick(Control(dialog, IDC_HEIGHT), Qt::Key_Escape); }), IDCANCEL);
}

TEST_F(SetupDlgTest, ThePrepar3dRadioCannotBeSwitchedOn) {
  TestSetupDlg dialog;
  RunModal(dialog, [&] {
    QTest::mouseClick(Control(dialog, IDC_P3D), Qt::LeftButton);
    EXPECT_EQ(dialog.m_p3d.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_CHECKED);
  });
}

TEST_F(SetupDlgTest, PositionRadiosAreOneGroup) {
  TestSetupDlg dialog;
  RunModal(dialog, [&] {
    QTest::mouseClick(Control(dialog, IDC_POS_2), Qt::LeftButton);
    EXPECT_EQ(dialog.m_pos2.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_pos6.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_CHECKED);  // another group
  });
}

TEST_F(SetupDlgTest, F1IsHarmless) {
  CSetupApp app;  // the application's map takes ID_HELP
  TestSetupDlg dialog;
  RunModal(dialog, [&] {
    QTest::keyClick(Control(dialog, IDC_WIDTH), Qt::Key_F1);
    EXPECT_TRUE(dialog.GetSafeHwnd()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.GetSafeHwnd());
  });
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SetupDlgTest, TheIconIsTheDragIconAndIsDrawnCentredWhenMinimised) {
  TestSetupDlg dialog;
  ASSERT_NE(dialog.m_hIcon, nullptr);
  EXPECT_EQ(dialog.m_hIcon, AfxLoadIcon(IDR_MAINFRAME));
  QImage normal, minimised;
  RunModal(dialog, [&] {
    EXPECT_EQ(dialog.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(dialog.m_hIcon));
    QWidget* window = dialog.GetSafeHwnd();
    EXPECT_FALSE(window->windowIcon().isNull());
    normal = window->grab().toImage();
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(dialog.IsIconic());
    minimised = QImage(window->size(), QImage::Format_ARGB32);
    window->render(&minimised, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  });
  ASSERT_FALSE(minimised.isNull());
  // The icon's dark face sits at the centre; the normal dialog shows its
  // plain background there (between the group boxes' contents).
  const QPoint centre(minimised.width() / 2, minimised.height() / 2);
  const QColor face = minimised.pixelColor(centre + QPoint(4, 6));
  EXPECT_LT(face.lightness(), 80);
  const QColor corner = minimised.pixelColor(2, 2);
  EXPECT_GT(corner.lightness(), 150);
}

TEST_F(SetupDlgTest, TheApplicationRunsTheDialogAndEnds) {
  CSetupApp app;
  bool closed = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      closed = true;
      modal->close();
    }
  });
  EXPECT_EQ(app.InitInstance(), FALSE);
  EXPECT_TRUE(closed);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}
