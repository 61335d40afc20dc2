// Control operations from other threads: carried out on the dialog's thread
// while the caller waits, and never a deadlock when a worker is stopped or
// the dialog closes under it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/mfc/ui_thread.h"
#include "tests/mfc/test_dialog.h"

TEST(Threads, AWorkersOperationsRunOnTheDialogsThread) {
  TestDialog dialog;
  CWorkerThread worker;
  std::atomic<bool> finished{false};
  std::atomic<int> mismatches{0};
  std::atomic<bool> ranOnDialogThread{false};
  constexpr int kItems = 500;
  RunDialog(dialog, [&] {
    worker.Start([&](const std::atomic<bool>&) {
      for (int i = 0; i < kItems; ++i) {
        const std::string text = "Item " + std::to_string(kItems - i);
        if (dialog.m_sorted.FindStringExact(-1, text.c_str()) == CB_ERR) dialog.m_sorted.AddString(text.c_str());
        if (dialog.m_sorted.FindStringExact(-1, text.c_str()) == CB_ERR) ++mismatches;
        dialog.m_status.SetWindowText(text.c_str());
        char buffer[32];
        dialog.m_status.GetWindowText(buffer, sizeof buffer);
        if (text != buffer) ++mismatches;
      }
      dialog.RunOnDialogThread([&] { ranOnDialogThread = OnDialogsThread(dialog); });
      finished = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
    EXPECT_EQ(dialog.m_sorted.GetCount(), kItems);
    char first[32];
    dialog.m_sorted.GetLBText(0, first);
    EXPECT_STREQ(first, "Item 1");
  });
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_TRUE(ranOnDialogThread.load());
  EXPECT_FALSE(worker.IsRunning());
}

TEST(Threads, StopWhileTheWorkerWaitsAbandonsItsOperation) {
  TestDialog dialog;
  CWorkerThread worker;
  std::atomic<bool> calling{false};
  std::atomic<int> firstResult{12345};
  std::atomic<int> laterResult{12345};
  int countAfterStop = -1;
  RunDialog(dialog, [&] {
    worker.Start([&](const std::atomic<bool>& stop) {
      calling = true;
      firstResult = dialog.m_sorted.AddString("pending");  // waits: the dialog's thread is busy below
      laterResult = dialog.m_sorted.AddString("later");
      EXPECT_TRUE(stop.load());
    });
    // The dialog's thread does not run events here, as when it waits for a
    // scan: the worker's operation stays posted.
    while (!calling.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    worker.Stop();  // must return: wakes the worker, abandons its operation, joins
    EXPECT_FALSE(worker.IsRunning());
    // The posted operation now reaches the event loop and does nothing: a
    // call queued after it has run once it has.
    std::atomic<bool> markerRan{false};
    ASSERT_TRUE(mfc::PostToUiThread([&] { markerRan = true; }));
    ASSERT_TRUE(WaitUntil([&] { return markerRan.load(); }));
    countAfterStop = dialog.m_sorted.GetCount();
  });
  EXPECT_EQ(firstResult.load(), CB_ERR);
  EXPECT_EQ(laterResult.load(), CB_ERR);
  EXPECT_EQ(countAfterStop, 0);
}

TEST(Threads, ClosingTheDialogStopsItsWorkerBeforeTheControlsGo) {
  TestDialog dialog;
  CWorkerThread worker;
  std::atomic<int> done{0};
  std::atomic<bool> laterRefused{false};
  std::atomic<bool> controlsPresentAtStop{false};
  dialog.onDestroy = [&] {
    controlsPresentAtStop = dialog.m_sorted.GetSafeHwnd() != nullptr;
    worker.Stop();
  };
  INT_PTR result = RunDialog(dialog, [&] {
    worker.Start([&](const std::atomic<bool>& stop) {
      for (int i = 0;; ++i) {
        if (dialog.m_sorted.AddString(("x" + std::to_string(i)).c_str()) == CB_ERR) break;
        ++done;
      }
      // Once stopped, every later operation is refused.
      laterRefused = stop.load() && dialog.m_sorted.AddString("late") == CB_ERR && dialog.m_sorted.GetCount() == CB_ERR;
    });
    ASSERT_TRUE(WaitUntil([&] { return done.load() >= 200; }));
    // The user closes the dialog in the middle of the worker's operations.
    CloseWithCloseBox(dialog);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(controlsPresentAtStop.load());
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_TRUE(laterRefused.load());
  EXPECT_GE(done.load(), 200);
}

TEST(Threads, AStartReplacesTheRunningWorker) {
  CWorkerThread worker;
  std::atomic<bool> firstSawStop{false};
  std::atomic<bool> secondRan{false};
  worker.Start([&](const std::atomic<bool>& stop) {
    while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    firstSawStop = true;
  });
  EXPECT_TRUE(worker.Start([&](const std::atomic<bool>&) { secondRan = true; }));
  EXPECT_TRUE(firstSawStop.load());  // stopped and joined before the second started
  worker.Stop();
  EXPECT_TRUE(secondRan.load());
}

TEST(Threads, APlainThreadIsAlsoCarriedOver) {
  TestDialog dialog;
  std::string seen;
  RunDialog(dialog, [&] {
    std::atomic<bool> finished{false};
    std::thread plain([&] {
      dialog.m_edit.SetWindowText("from a plain thread");
      char buffer[64];
      dialog.m_edit.GetWindowText(buffer, sizeof buffer);
      seen = buffer;
      finished = true;
    });
    const bool ok = WaitUntil([&] { return finished.load(); });
    plain.join();
    ASSERT_TRUE(ok);
  });
  EXPECT_EQ(seen, "from a plain thread");
}
