/*
 * Holds two process-wide values, the dialog templates by id and a single message-box observer, in
 * function-local statics that are built on first use. Each has its own mutex, which its reader and
 * its writer hold for the whole access.
 */
#include "platform/mfc/dialog_registry.h"

#include <map>
#include <mutex>

namespace mfc {

namespace {

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<UINT, const DialogTemplate*>& Templates() {
  static std::map<UINT, const DialogTemplate*> templates;
  return templates;
}

std::mutex& ObserverMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<void(const MessageBoxRecord&)>& Observer() {
  static std::function<void(const MessageBoxRecord&)> observer;
  return observer;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(UINT id) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  const auto found = Templates().find(id);
  return found == Templates().end() ? nullptr : found->second;
}

std::function<void(const MessageBoxRecord&)> MessageBoxObserver() {
  std::lock_guard<std::mutex> lock(ObserverMutex());
  // Returns a copy, so the caller runs the observer after the lock is gone.
  return Observer();
}

}  // namespace mfc

void AfxRegisterDialogTemplate(const DialogTemplate* dialogTemplate) {
  if (dialogTemplate == nullptr) return;
  std::lock_guard<std::mutex> lock(mfc::RegistryMutex());
  // Only the pointer is stored, so the template must outlive its entry; a repeated id replaces the
  // earlier one.
  mfc::Templates()[dialogTemplate->id] = dialogTemplate;
}

void AfxSetMessageBoxObserver(std::function<void(const MessageBoxRecord&)> observer) {
  std::lock_guard<std::mutex> lock(mfc::ObserverMutex());
  mfc::Observer() = std::move(observer);
}
