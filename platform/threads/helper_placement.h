// Where a helper thread starts. A thread started to share a task with the
// thread that starts it should run on another processor from its first
// moment. Some schedulers leave a new thread queued on the processor of the
// thread that started it until their next load balance, a few milliseconds
// later, while another processor idles (seen on virtual machines whose
// kernel packs threads onto few processors): for that time the two threads
// take turns on one processor. Moving the helper off the starter's processor
// for its start spares that wait; releasing it later lets the system balance
// it as any other thread. The placement never changes what the threads do.
#pragma once

#include <thread>

class HelperPlacement {
 public:
  HelperPlacement() = default;
  HelperPlacement(const HelperPlacement&) = delete;
  HelperPlacement& operator=(const HelperPlacement&) = delete;

  // Whether a thread started now could run at the same time as this one:
  // false when the system would give it only the one processor this thread
  // may use, where the two could only take turns. True when that cannot be
  // told.
  static bool AnotherProcessor();
  // Keeps `helper`, just started, off the processor this thread runs on, when
  // this thread may run on another one. It is a hint: where the system
  // refuses it, or there is no other processor, nothing changes.
  void MoveOff(std::thread& helper);
  // Gives the helper back the processors a new thread would get (on Linux
  // this thread's, on Windows the process's). Call it while the helper is
  // still joinable; once it is joined, this does nothing.
  void Release();

 private:
  std::thread* helper_ = nullptr;  // the helper moved off, until released
};
