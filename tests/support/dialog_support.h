// Running a real dialog of the framework under a test script, and reading
// what its controls show.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/afxwin.h"

class QWidget;

// What RunDialog ends a dialog with when the script left it open.
constexpr INT_PTR kDialogLeftOpen = -2;

// Runs `dialog` modally. Once it shows (and `ready` holds, when given) runs
// `script` inside its event loop; a dialog the script left open is then ended
// with kDialogLeftOpen. Returns DoModal's result. A dialog that never gets
// ready fails the test and is ended all the same.
INT_PTR RunDialog(CDialog& dialog, const std::function<void()>& script, const std::function<bool()>& ready = nullptr);

// The widget of the control `id` of a running dialog, or null.
QWidget* ControlWidget(CDialog& dialog, int id);

// A control's whole text, as its bytes.
std::string TextOf(const CWnd& control);
// The texts of a list's items, in list order.
std::vector<std::string> ItemsOf(const CComboBox& list);
// The selected item's text; "" without a selection.
std::string SelectedOf(const CComboBox& list);
