// Icons of the program's own resources as Qt icons. Dialog's thread only.
#pragma once

#include <QIcon>

#include "platform/mfc/afxwin.h"

namespace mfc {

// The icon behind a handle from AfxLoadIcon; a null icon for null.
QIcon IconOf(HICON handle);

}  // namespace mfc
