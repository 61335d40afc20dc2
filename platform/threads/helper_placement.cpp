#include "platform/threads/helper_placement.h"

#include <pthread.h>
#include <sched.h>

#include <cstddef>

bool HelperPlacement::AnotherProcessor() {
  // A new thread gets the processors of the thread that starts it.
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return true;
  return CPU_COUNT(&allowed) > 1;
}

void HelperPlacement::MoveOff(std::thread& helper) {
  // A system of more processors than cpu_set_t holds fails the query, and
  // the helper is left where the system puts it.
  cpu_set_t others;
  if (::sched_getaffinity(0, sizeof others, &others) != 0) return;
  const int cpu = ::sched_getcpu();
  if (cpu < 0 || cpu >= CPU_SETSIZE) return;
  const auto here = static_cast<std::size_t>(cpu);
  if (!CPU_ISSET(here, &others)) return;
  CPU_CLR(here, &others);
  if (CPU_COUNT(&others) == 0) return;
  if (::pthread_setaffinity_np(helper.native_handle(), sizeof others, &others) == 0) helper_ = &helper;
}

void HelperPlacement::Release() {
  if (helper_ == nullptr) return;
  cpu_set_t allowed;
  // Should this fail, the helper keeps to the other processors until it ends.
  if (helper_->joinable() && ::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    ::pthread_setaffinity_np(helper_->native_handle(), sizeof allowed, &allowed);
  }
  helper_ = nullptr;
}
