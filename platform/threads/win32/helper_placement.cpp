#include "platform/threads/helper_placement.h"

#include <pthread.h>  // the thread library behind std::thread: pthread_gethandle
#include <windows.h>

namespace {

// The processors this process may use (within its processor group), or 0.
DWORD_PTR ProcessProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  return process;
}

}  // namespace

bool HelperPlacement::AnotherProcessor() {
  // A new thread gets the process's processors.
  const DWORD_PTR allowed = ProcessProcessors();
  return allowed == 0 || (allowed & (allowed - 1)) != 0;
}

void HelperPlacement::MoveOff(std::thread& helper) {
  const DWORD_PTR allowed = ProcessProcessors();
  const DWORD here = GetCurrentProcessorNumber();
  if (allowed == 0 || here >= sizeof(DWORD_PTR) * 8) return;
  const DWORD_PTR others = allowed & ~(DWORD_PTR{1} << here);
  if (others == 0) return;
  const HANDLE thread = pthread_gethandle(helper.native_handle());
  if (thread != nullptr && SetThreadAffinityMask(thread, others) != 0) helper_ = &helper;
}

void HelperPlacement::Release() {
  if (helper_ == nullptr) return;
  const DWORD_PTR allowed = ProcessProcessors();
  // Should this fail, the helper keeps to the other processors until it ends.
  if (helper_->joinable() && allowed != 0) {
    const HANDLE thread = pthread_gethandle(helper_->native_handle());
    if (thread != nullptr) SetThreadAffinityMask(thread, allowed);
  }
  helper_ = nullptr;
}
