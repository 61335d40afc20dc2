#include "platform/threads/helper_placement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#ifdef _WIN32
#include <pthread.h>
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

namespace {

// Processors as bits (the first 64 are enough for these tests).
using Processors = std::uint64_t;

#ifdef _WIN32
Processors CallerProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  return process;
}

int CallerProcessor() { return static_cast<int>(GetCurrentProcessorNumber()); }

// The system tells a thread's processors only as the old value of a change:
// the change is made with the same set at once.
Processors ThreadProcessors(std::thread& t) {
  const HANDLE h = pthread_gethandle(t.native_handle());
  const DWORD_PTR old = SetThreadAffinityMask(h, CallerProcessors());
  if (old != 0) SetThreadAffinityMask(h, old);
  return old;
}

// A new thread gets the process's processors, not its starter's: the whole
// process is pinned.
bool PinCaller(int processor) { return SetProcessAffinityMask(GetCurrentProcess(), DWORD_PTR{1} << processor) != 0; }
void UnpinCaller(Processors all) { SetProcessAffinityMask(GetCurrentProcess(), all); }
#else
Processors FromSet(const cpu_set_t& set) {
  Processors bits = 0;
  for (int i = 0; i < 64; ++i) {
    if (CPU_ISSET(static_cast<std::size_t>(i), &set)) bits |= Processors{1} << i;
  }
  return bits;
}

Processors CallerProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return FromSet(set);
}

int CallerProcessor() { return sched_getcpu(); }

Processors ThreadProcessors(std::thread& t) {
  cpu_set_t set;
  if (pthread_getaffinity_np(t.native_handle(), sizeof set, &set) != 0) return 0;
  return FromSet(set);
}

bool PinCaller(int processor) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(static_cast<std::size_t>(processor), &set);
  return sched_setaffinity(0, sizeof set, &set) == 0;
}

void UnpinCaller(Processors all) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int i = 0; i < 64; ++i) {
    if ((all >> i) & 1) CPU_SET(static_cast<std::size_t>(i), &set);
  }
  sched_setaffinity(0, sizeof set, &set);
}
#endif

int Count(Processors p) { return __builtin_popcountll(p); }

// A thread that waits until told to end.
struct Waiter {
  std::atomic<bool> done{false};
  std::thread thread{[this] {
    while (!done.load()) std::this_thread::yield();
  }};
  ~Waiter() {
    done = true;
    thread.join();
  }
};

TEST(HelperPlacement, AHelperStartsOffTheCallersProcessorAndIsReleasedToAll) {
  const Processors all = CallerProcessors();
  ASSERT_NE(all, 0u);
  if (Count(all) < 2) GTEST_SKIP() << "one processor: nothing to move off";
  EXPECT_TRUE(HelperPlacement::AnotherProcessor());
  // The caller may move between processors at any time: the check holds for
  // a call made where the caller was before and after it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    Waiter helper;
    HelperPlacement placement;
    const int before = CallerProcessor();
    placement.MoveOff(helper.thread);
    const int after = CallerProcessor();
    if (before != after) continue;
    EXPECT_EQ(ThreadProcessors(helper.thread), all & ~(Processors{1} << before));
    placement.Release();
    EXPECT_EQ(ThreadProcessors(helper.thread), all);
    return;
  }
  FAIL() << "the caller never stayed on one processor across the call";
}

TEST(HelperPlacement, NothingChangesWhenTheCallerHasOneProcessor) {
  const Processors all = CallerProcessors();
  ASSERT_NE(all, 0u);
  const int here = CallerProcessor();
  ASSERT_TRUE(PinCaller(here));
  EXPECT_FALSE(HelperPlacement::AnotherProcessor());
  {
    Waiter helper;  // started with the caller's one processor
    HelperPlacement placement;
    placement.MoveOff(helper.thread);
    EXPECT_EQ(ThreadProcessors(helper.thread), Processors{1} << here);
    placement.Release();
    EXPECT_EQ(ThreadProcessors(helper.thread), Processors{1} << here);
  }
  UnpinCaller(all);
  EXPECT_EQ(CallerProcessors(), all);
  EXPECT_EQ(HelperPlacement::AnotherProcessor(), Count(all) > 1);
}

}  // namespace
