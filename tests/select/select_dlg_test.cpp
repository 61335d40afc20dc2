// The background scan and the three cascading lists, on the real dialog
// framework, the real library, real folders and real threads.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QWidget>
#include <memory>

#include "tests/select/select_fixture.h"

namespace {

using Items = std::vector<std::string>;

ListState Enabled(Items items, std::string selected) { return ListState{std::move(items), std::move(selected), true}; }
const ListState kEmptyEnabled{{}, "<none>", true};
const ListState kEmptyDisabled{{}, "<none>", false};

// Enough aircraft that a scan of them outlasts the few milliseconds in which
// one round of event processing can take the scan's status call and its
// list fills together: the tests below close the dialog while it runs.
constexpr int kSlowAircraft = 3000;

class SelectDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { library.SetVersion(kSimFs2004); }

  std::string Sim(const std::string& name) const { return dir / name; }

  // Lays out the main test library under "fs9". In table order the first
  // manufacturer is Zeta, and Alpha's first model is Z9.
  void WriteMainLibrary() {
    WriteAircraft(dir, "fs9", "one",
                  {{"Zeta", "Z1", "Plain"},
                   {"Alpha", "Z9", "Red"},
                   {"Aero", "A-One", "Std"},
                   {"AERO", "A-Two", "Std"},
                   {"Alpha", "B2", "Red"},
                   {"Alpha", "B2", ""}});
    WriteAircraft(dir, "fs9", "two", {{"Alpha", "B2", "Blue"}});
    WriteAircraft(dir, "fs9", "three", {{"Alpha", "B2", "Blue"}, {"Beta", "Kite", "Long"}});
  }

  // Enough aircraft folders that a scan of them takes a good while.
  void WriteSlowLibrary(const std::string& sim) {
    for (int i = 0; i < kSlowAircraft; ++i) {
      WriteAircraft(dir, sim, "slow" + std::to_string(i), {{"Slow", "S" + std::to_string(i), "v"}});
    }
  }

  static bool ScanDone(SelectTestDialog& dlg) {
    return WaitUntil([&dlg] { return !dlg.ScanRunning(); });
  }

  TempDir dir;
  CAircraftLibrary library;
};

TEST_F(SelectDlgTest, ScanFillsTheListsByTheCaseAndOrderRules) {
  WriteMainLibrary();
  SelectTestDialog dlg(&library);
  RunDialog(dlg, [&] {
    dlg.StartScan(Sim("fs9").c_str());
    ASSERT_TRUE(ScanDone(dlg));
    EXPECT_EQ(library.GetCount(), 9);
    // Aero and AERO are one item, spelled as the first entry; first in sorted
    // order is selected, not Zeta, the table's first entry.
    EXPECT_EQ(ReadList(dlg.m_manufacturer), Enabled({"Aero", "Alpha", "Beta", "Zeta"}, "Aero"));
    // The selected item lists the models of both spellings.
    EXPECT_EQ(ReadList(dlg.m_model), Enabled({"A-One", "A-Two"}, "A-One"));
    EXPECT_EQ(ReadList(dlg.m_variation), Enabled({"Std"}, "Std"));
    EXPECT_EQ(TextOf(dlg.m_status), "");
  });
}

TEST_F(SelectDlgTest, ChoosingAManufacturerOrAModelRefillsTheListsBelowIt) {
  WriteMainLibrary();
  SelectTestDialog dlg(&library);
  RunDialog(dlg, [&] {
    dlg.StartScan(Sim("fs9").c_str());
    ASSERT_TRUE(ScanDone(dlg));

    dlg.UserSelects(kManufacturerId, 1);  // Alpha
    // B2 from three folders is one item, and it comes before Z9, Alpha's first
    // model in the table. The empty variation sorts first and is selected.
    EXPECT_EQ(ReadList(dlg.m_model), Enabled({"B2", "Z9"}, "B2"));
    EXPECT_EQ(ReadList(dlg.m_variation), Enabled({"", "Blue", "Red"}, ""));

    dlg.UserSelects(kModelId, 1);  // Z9
    EXPECT_EQ(ReadList(dlg.m_manufacturer), Enabled({"Aero", "Alpha", "Beta", "Zeta"}, "Alpha"));
    EXPECT_EQ(ReadList(dlg.m_model), Enabled({"B2", "Z9"}, "Z9"));
    EXPECT_EQ(ReadList(dlg.m_variation), Enabled({"Red"}, "Red"));

    // Choosing a variation changes nothing.
    dlg.UserSelects(kVariationId, 0);
    EXPECT_EQ(ReadList(dlg.m_model), Enabled({"B2", "Z9"}, "Z9"));
    EXPECT_EQ(ReadList(dlg.m_variation), Enabled({"Red"}, "Red"));
  });
}

TEST_F(SelectDlgTest, ManufacturerMatchingFoldsOnlyAsciiLetters) {
  // "ÄRO" and "äro": the list's own duplicate test folds beyond ASCII, so they
  // may be one item; the entries are matched with ASCII folding only, so the
  // item lists only the models of the entries spelled like it.
  WriteAircraft(dir, "fs9", "one",
                {{"\xC3\x84RO", "Upper", "x"}, {"\xC3\xA4RO", "Lower", "y"}, {"\xC3\x84ro", "Mixed", "z"}});
  SelectTestDialog dlg(&library);
  RunDialog(dlg, [&] {
    dlg.StartScan(Sim("fs9").c_str());
    ASSERT_TRUE(ScanDone(dlg));
    const ListState manufacturers = ReadList(dlg.m_manufacturer);
    ASSERT_FALSE(manufacturers.items.empty());
    EXPECT_EQ(manufacturers.items[0], "\xC3\x84RO");
    // "ÄRO" and "Äro" differ only in ASCII letters: both their models; "äro"
    // differs in a byte beyond ASCII: not its model.
    EXPECT_EQ(ReadList(dlg.m_model), Enabled({"Mixed", "Upper"}, "Mixed"));
  });
}

TEST_F(SelectDlgTest, ALibraryWithoutAircraftGivesThreeEmptyEnabledLists) {
  dir.MakeDir("empty-sim");  // no aircraft root at all
  SelectTestDialog dlg(&library);
  RunDialog(dlg, [&] {
    dlg.StartScan(Sim("empty-sim").c_str());
    ASSERT_TRUE(ScanDone(dlg));
    EXPECT_EQ(library.GetCount(), 0);
    EXPECT_EQ(ReadList(dlg.m_manufacturer), kEmptyEnabled);
    EXPECT_EQ(ReadList(dlg.m_model), kEmptyEnabled);
    EXPECT_EQ(ReadList(dlg.m_variation), kEmptyEnabled);
    EXPECT_EQ(TextOf(dlg.m_status), "");
  });
}

TEST_F(SelectDlgTest, AnEmptyFolderChangesNothing) {
  WriteMainLibrary();
  SelectTestDialog dlg(&library);
  RunDialog(dlg, [&] {
    // Before any scan: the lists keep their first state.
    dlg.StartScan("");
    EXPECT_FALSE(dlg.ScanRunning());
    EXPECT_EQ(ReadList(dlg.m_manufacturer), kEmptyEnabled);

    dlg.StartScan(Sim("fs9").c_str());
    ASSERT_TRUE(ScanDone(dlg));
    dlg.UserSelects(kManufacturerId, 1);
    dlg.UserSelects(kModelId, 1);
    dlg.m_status.SetWindowText("kept");
    const ListState manufacturers = ReadList(dlg.m_manufacturer);
    const ListState models = ReadList(dlg.m_model);
    const ListState variations = ReadList(dlg.m_variation);

    dlg.StartScan("");
    EXPECT_FALSE(dlg.ScanRunning());
    Pump(100);
    EXPECT_EQ(ReadList(dlg.m_manufacturer), manufacturers);
    EXPECT_EQ(ReadList(dlg.m_model), models);
    EXPECT_EQ(ReadList(dlg.m_variation), variations);
    EXPECT_EQ(TextOf(dlg.m_status), "kept");
    EXPECT_EQ(library.GetCount(), 9);
  });
}

// The status line, with the lists' state at each change of its text: it
// reads "Reading aircraft library..." from the start of the scan thread until
// the manufacturer list is filled, then it is empty.
TEST_F(SelectDlgTest, StatusLineShowsReadingWhileTheScanRuns) {
  WriteMainLibrary();
  WriteSlowLibrary("fs9");
  SelectTestDialog dlg(&library);
  RunDialog(dlg, [&] {
    dlg.m_status.SetWindowText("before");
    auto* status = qobject_cast<QLineEdit*>(dlg.m_status.GetSafeHwnd());
    ASSERT_NE(status, nullptr);
    struct Change {
      std::string text;
      ListState manufacturers, models, variations;
    };
    std::vector<Change> changes;
    QObject::connect(status, &QLineEdit::textChanged, [&] {
      changes.push_back(
          {TextOf(dlg.m_status), ReadList(dlg.m_manufacturer), ReadList(dlg.m_model), ReadList(dlg.m_variation)});
    });

    dlg.StartScan(Sim("fs9").c_str());
    // StartScan has returned: empty disabled lists, status line unchanged.
    EXPECT_EQ(ReadList(dlg.m_manufacturer), kEmptyDisabled);
    EXPECT_EQ(ReadList(dlg.m_model), kEmptyDisabled);
    EXPECT_EQ(ReadList(dlg.m_variation), kEmptyDisabled);
    EXPECT_EQ(TextOf(dlg.m_status), "before");

    // Whenever the status line reads so, the scan has not got past its fill
    // of the manufacturer list: nothing is usable yet.
    int seenReading = 0;
    ASSERT_TRUE(WaitUntil([&] {
      if (TextOf(dlg.m_status) == kScanningStatusText) {
        ++seenReading;
        EXPECT_TRUE(dlg.ScanRunning());
        EXPECT_FALSE(dlg.m_manufacturer.IsWindowEnabled());
        EXPECT_EQ(ReadList(dlg.m_model), kEmptyDisabled);
        EXPECT_EQ(ReadList(dlg.m_variation), kEmptyDisabled);
      }
      return !dlg.ScanRunning();
    }));
    EXPECT_GT(seenReading, 0);

    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].text, kScanningStatusText);
    EXPECT_EQ(changes[0].manufacturers, kEmptyDisabled);
    EXPECT_EQ(changes[0].models, kEmptyDisabled);
    EXPECT_EQ(changes[0].variations, kEmptyDisabled);
    // Emptied once the manufacturer list is filled, before it is enabled.
    EXPECT_EQ(changes[1].text, "");
    EXPECT_EQ(changes[1].manufacturers.items.size(), 5u);
    EXPECT_FALSE(changes[1].manufacturers.enabled);
    EXPECT_EQ(changes[1].models, kEmptyDisabled);

    EXPECT_EQ(TextOf(dlg.m_status), "");
    EXPECT_EQ(ReadList(dlg.m_manufacturer), Enabled({"Aero", "Alpha", "Beta", "Slow", "Zeta"}, "Aero"));
    EXPECT_EQ(ReadList(dlg.m_variation), Enabled({"Std"}, "Std"));
  });
}

// While the status line reads "Reading aircraft library...", the scan thread
// has not finished (it still has to fill the lists), so what follows happens
// during a running scan.
TEST_F(SelectDlgTest, ASecondScanStartedDuringAFirstEndsWithTheSecondsContentOnly) {
  WriteMainLibrary();
  WriteSlowLibrary("fs9");
  WriteAircraft(dir, "other", "solo", {{"Omega", "O1", "first"}, {"Omega", "O1", "second"}});

  SelectTestDialog dlg(&library);
  RunDialog(dlg, [&] {
    dlg.StartScan(Sim("fs9").c_str());
    ASSERT_TRUE(WaitUntil([&] { return TextOf(dlg.m_status) == kScanningStatusText; }));
    ASSERT_TRUE(dlg.ScanRunning());
    dlg.StartScan(Sim("other").c_str());
    ASSERT_TRUE(ScanDone(dlg));
    Pump(100);  // any late operation of the first scan would show now
    EXPECT_EQ(library.GetCount(), 2);
    EXPECT_EQ(ReadList(dlg.m_manufacturer), Enabled({"Omega"}, "Omega"));
    EXPECT_EQ(ReadList(dlg.m_model), Enabled({"O1"}, "O1"));
    EXPECT_EQ(ReadList(dlg.m_variation), Enabled({"first", "second"}, "first"));
    EXPECT_EQ(TextOf(dlg.m_status), "");
  });
}

TEST_F(SelectDlgTest, ClosingDuringAScanStopsItBeforeTheControlsGo) {
  WriteSlowLibrary("fs9");
  auto dlg = std::make_unique<SelectTestDialog>(&library);
  bool runningAtClose = false;
  RunDialog(*dlg, [&] {
    dlg->StartScan(Sim("fs9").c_str());
    ASSERT_TRUE(WaitUntil([&] { return TextOf(dlg->m_status) == kScanningStatusText; }));
    runningAtClose = dlg->ScanRunning();
  });
  EXPECT_TRUE(runningAtClose);
  EXPECT_TRUE(dlg->destroyed.load());
  EXPECT_FALSE(dlg->ScanRunning());
  // The stopped scan ended early, well short of the library.
  EXPECT_LT(library.GetCount(), kSlowAircraft);
  Pump(100);
  EXPECT_EQ(dlg->touchesAfterClose.load(), 0);
  dlg.reset();  // the dialog object goes too; a late scan would now touch freed memory
  Pump(100);
}

TEST_F(SelectDlgTest, AFullTableIsReportedInTheStatusLine) {
  // 1001 aircraft of ten variations each: one more than the table holds.
  for (int f = 0; f <= 1000; ++f) {
    std::vector<Variation> variations;
    for (int v = 0; v < 10; ++v) {
      variations.push_back({"Maker" + std::to_string(f % 4), "Type" + std::to_string(f), "V" + std::to_string(v)});
    }
    WriteAircraft(dir, "big", "ac" + std::to_string(f), variations);
  }
  SelectTestDialog dlg(&library);
  RunDialog(dlg, [&] {
    dlg.StartScan(Sim("big").c_str());
    ASSERT_TRUE(ScanDone(dlg));
    EXPECT_TRUE(library.IsFull());
    EXPECT_EQ(library.GetCount(), kMaxAircraft);
    EXPECT_EQ(TextOf(dlg.m_status), kLibraryFullStatusText);
    EXPECT_EQ(ReadList(dlg.m_manufacturer).items, (Items{"Maker0", "Maker1", "Maker2", "Maker3"}));
    EXPECT_TRUE(ReadList(dlg.m_variation).enabled);
    EXPECT_EQ(ReadList(dlg.m_variation).items.size(), 10u);
  });

  // The next scan that fits clears the note.
  WriteMainLibrary();
  SelectTestDialog again(&library);
  RunDialog(again, [&] {
    again.StartScan(Sim("fs9").c_str());
    ASSERT_TRUE(ScanDone(again));
    EXPECT_FALSE(library.IsFull());
    EXPECT_EQ(TextOf(again.m_status), "");
  });
}

// Runs `action` once, queued right after `widget` first becomes enabled.
class OnFirstEnable : public QObject {
 public:
  OnFirstEnable(QWidget* widget, std::function<void()> action) : m_action(std::move(action)) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_fired && event->type() == QEvent::EnabledChange && static_cast<QWidget*>(watched)->isEnabled()) {
      m_fired = true;
      QMetaObject::invokeMethod(this, m_action, Qt::QueuedConnection);
    }
    return false;
  }
  bool Fired() const { return m_fired; }

 private:
  std::function<void()> m_action;
  bool m_fired = false;
};

// The user picks a manufacturer and a model as soon as the manufacturer list
// becomes usable, before the scan thread's own fills of the model and
// variation lists have run: the user's choice stands.
TEST_F(SelectDlgTest, AUserSelectionDuringTheFillWins) {
  WriteMainLibrary();
  SelectTestDialog dlg(&library);
  RunDialog(dlg, [&] {
    bool userActed = false;
    OnFirstEnable trigger(dlg.m_manufacturer.GetSafeHwnd(), [&] {
      dlg.UserSelects(kManufacturerId, 1);  // Alpha
      dlg.UserSelects(kModelId, 1);         // Z9
      userActed = true;
    });
    dlg.StartScan(Sim("fs9").c_str());
    ASSERT_TRUE(ScanDone(dlg));
    ASSERT_TRUE(WaitUntil([&] { return userActed; }));
    Pump(50);
    EXPECT_EQ(ReadList(dlg.m_manufacturer), Enabled({"Aero", "Alpha", "Beta", "Zeta"}, "Alpha"));
    EXPECT_EQ(ReadList(dlg.m_model), Enabled({"B2", "Z9"}, "Z9"));
    EXPECT_EQ(ReadList(dlg.m_variation), Enabled({"Red"}, "Red"));
  });
}

}  // namespace
