// A call from another thread is posted to the dialog's thread (each side of
// the framework says how: ui_thread_qt.cpp, win32/ui_thread_win.cpp) and the
// caller waits on a condition variable. The call's state moves Pending ->
// Running -> Done on the dialog's thread, or Pending -> Abandoned on the
// waiting worker when it is told to stop; both moves happen under the call's lock, so an abandoned
// call never runs, and a running call is always waited for (the dialog's
// thread is busy running it, so it cannot be inside Stop() at that moment).
#include "platform/mfc/ui_thread.h"

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/mfc/afxwin.h"

namespace {

struct PendingCall {
  enum class State { Pending, Running, Done, Abandoned };
  explicit PendingCall(const std::function<void()>& f) : op(f) {}
  std::function<void()> op;
  std::mutex mutex;
  std::condition_variable cv;
  State state = State::Pending;
};

}  // namespace

struct CWorkerThread::Impl {
  std::thread thread;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
  std::mutex mutex;                      // guards `current`
  std::shared_ptr<PendingCall> current;  // the call this worker waits for
};

namespace {

thread_local CWorkerThread::Impl* t_worker = nullptr;

// The dialog thread's event queue orders a posted call after everything its
// poster did before posting, but ThreadSanitizer cannot see that inside an
// uninstrumented toolkit; these marks tell it.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
char g_postedCalls;
void MarkPosted() { __tsan_release(&g_postedCalls); }
void MarkReceived() { __tsan_acquire(&g_postedCalls); }
#else
void MarkPosted() {}
void MarkReceived() {}
#endif

// Queues the call on the dialog's thread; false when there is none to run it.
bool Post(const std::shared_ptr<PendingCall>& call) {
  MarkPosted();
  return mfc::PostToUiThread([call] {
    MarkReceived();
    {
      std::lock_guard<std::mutex> lock(call->mutex);
      if (call->state != PendingCall::State::Pending) return;  // abandoned
      call->state = PendingCall::State::Running;
    }
    call->op();
    {
      std::lock_guard<std::mutex> lock(call->mutex);
      call->state = PendingCall::State::Done;
    }
    call->cv.notify_all();
  });
}

}  // namespace

namespace mfc {

bool RunOnUiThreadAndWait(const std::function<void()>& op) {
  if (IsUiThread()) {
    op();
    return true;
  }
  auto call = std::make_shared<PendingCall>(op);
  CWorkerThread::Impl* worker = t_worker;
  if (worker != nullptr) {
    std::lock_guard<std::mutex> lock(worker->mutex);
    if (worker->stop.load()) return false;
    worker->current = call;
  }
  if (!Post(call)) {
    if (worker != nullptr) {
      std::lock_guard<std::mutex> lock(worker->mutex);
      worker->current.reset();
    }
    return false;
  }
  bool ran;
  {
    std::unique_lock<std::mutex> lock(call->mutex);
    call->cv.wait(lock, [&] {
      return call->state == PendingCall::State::Done ||
             (worker != nullptr && call->state == PendingCall::State::Pending && worker->stop.load());
    });
    ran = call->state == PendingCall::State::Done;
    if (!ran) call->state = PendingCall::State::Abandoned;
  }
  if (worker != nullptr) {
    std::lock_guard<std::mutex> lock(worker->mutex);
    worker->current.reset();
  }
  return ran;
}

}  // namespace mfc

CWorkerThread::CWorkerThread() : m_impl(std::make_unique<Impl>()) {}

CWorkerThread::~CWorkerThread() {
  if (m_impl->thread.joinable() && m_impl->thread.get_id() == std::this_thread::get_id()) {
    // Destroyed by its own body: it cannot join itself. Let the thread end
    // on its own; its state must outlive it.
    m_impl->stop.store(true);
    m_impl->thread.detach();
    static_cast<void>(m_impl.release());
    return;
  }
  Stop();
}

bool CWorkerThread::Start(std::function<void(const std::atomic<bool>& stop)> body) {
  Stop();
  if (m_impl->thread.joinable()) return false;  // called by the running worker itself
  m_impl->stop.store(false);
  m_impl->running.store(true);
  Impl* impl = m_impl.get();
  try {
    impl->thread = std::thread([impl, body = std::move(body)] {
      t_worker = impl;
      body(impl->stop);
      t_worker = nullptr;
      impl->running.store(false);
    });
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "CWorkerThread: cannot start a thread: %s\n", error.what());
    impl->running.store(false);
    return false;
  }
  return true;
}

void CWorkerThread::Stop() {
  Impl* impl = m_impl.get();
  impl->stop.store(true);
  std::shared_ptr<PendingCall> call;
  {
    std::lock_guard<std::mutex> lock(impl->mutex);
    call = impl->current;
  }
  if (call) {
    // Taking the call's lock orders this wake-up after the worker's test of
    // the stop flag, so the worker cannot miss it.
    std::lock_guard<std::mutex> lock(call->mutex);
    call->cv.notify_all();
  }
  if (impl->thread.joinable() && impl->thread.get_id() != std::this_thread::get_id()) impl->thread.join();
}

bool CWorkerThread::IsRunning() const { return m_impl->running.load(); }
