// Message maps: looking up the handler of a notification or command in a
// class's map and then in the maps of its base classes.
#include "platform/mfc/afxwin.h"

namespace {

bool IsCommand(AfxSig sig) { return sig == AfxSig::BnClicked || sig == AfxSig::Command; }

bool Matches(const AFX_MSGMAP_ENTRY& entry, AfxSig sig, UINT id) {
  if (entry.id != id) return false;
  return entry.sig == sig || (IsCommand(sig) && IsCommand(entry.sig));
}

}  // namespace

// ---------------------------------------------------------------------------
// CCmdTarget

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{AfxSig::None, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

bool CCmdTarget::OnCmdMsg(AfxSig sig, UINT id, LRESULT* result) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->handler != nullptr; ++entry) {
      if (!Matches(*entry, sig, id)) continue;
      const LRESULT handled = entry->handler(this);
      if (result != nullptr) *result = handled;
      return true;
    }
  }
  return false;
}
