// The framework's process-wide tables: the registered dialog templates and
// the message-box observer of the tests. For the framework's own sources.
#pragma once

#include <functional>

#include "platform/mfc/afxwin.h"

namespace mfc {

// The registered template with this id, or null.
const DialogTemplate* FindDialogTemplate(UINT id);

// The observer set by AfxSetMessageBoxObserver; empty when none is set.
std::function<void(const MessageBoxRecord&)> MessageBoxObserver();

}  // namespace mfc
