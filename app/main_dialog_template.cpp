// The main dialog IDD_MAIN: every control in template order, which is also
// the tab order and decides the radio groups. Places in dialog units.
#include "app/resource.h"
#include "app/setup_resources.h"

namespace {

// Builds the table that describes the main dialog and hands it, with the icon, to the framework.
// RegisterSetupResources is the way in: CSetupDlg calls it while constructing its base class,
// before the dialog names IDD_MAIN or loads the icon. It takes the table from MainDialogTemplate,
// which builds it on first use and keeps it until the program ends. The style sets below are
// shared by rows of that table.
constexpr DWORD kLabel = WS_GROUP;  // left-aligned static text, no tab stop
constexpr DWORD kList = CBS_SORT | WS_VSCROLL | WS_TABSTOP;
// Without CBS_SORT the items keep their template order, on which SetCurSel(0) in OnInitDialog
// relies: it picks Rectangular and Green, where sorting would put Circular and Amber first.
constexpr DWORD kSmallList = WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kEditBox = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

DialogTemplate MakeMainTemplate() {
  using K = ControlKind;
  DialogTemplate t{IDD_MAIN, "Nimbex Gaugefit", 320, 272, "MS Shell Dlg", 8, {}};
  // A row gives kind, identifier, text, x, y, width, height, style and initial items. WS_GROUP
  // starts a group that runs up to the next row with WS_GROUP: FS2004, FSX and Prepar3D form one,
  // ended by the Location label, since kLabel carries the flag. A label put between radios would
  // split their group.
  t.controls = {
      {K::PushButton, IDCANCEL, "Close", 252, 249, 61, 16, WS_TABSTOP, {}},
      {K::GroupBox, -1, "Flight Sim Configuration", 7, 7, 306, 52, 0, {}},
      {K::Label, -1, "Version", 21, 22, 24, 8, kLabel, {}},
      {K::AutoRadioButton, IDC_FS2004, "FS2004", 96, 22, 40, 10, WS_GROUP, {}},
      {K::AutoRadioButton, IDC_FSX, "FSX", 176, 22, 28, 10, 0, {}},
      {K::AutoRadioButton, IDC_P3D, "Prepar3D", 244, 22, 46, 10, WS_DISABLED, {}},
      {K::Label, -1, "Location", 21, 39, 28, 8, kLabel, {}},
      {K::Edit, IDC_LOCATION, "", 53, 37, 196, 14, kEditBox, {}},
      {K::PushButton, IDC_CHANGE, "Change...", 251, 37, 50, 14, WS_TABSTOP, {}},
      {K::GroupBox, -1, "Aircraft Library", 7, 59, 306, 74, 0, {}},
      {K::Label, -1, "Manufacturer", 20, 74, 44, 8, kLabel, {}},
      {K::Label, -1, "Model", 20, 88, 20, 8, kLabel, {}},
      {K::Label, -1, "Variation", 20, 102, 29, 8, kLabel, {}},
      {K::DropDownList, IDC_MANUFACTURER, "", 71, 71, 229, 135, kList, {}},
      {K::DropDownList, IDC_MODEL, "", 71, 86, 229, 85, kList, {}},
      {K::DropDownList, IDC_VARIATION, "", 71, 101, 229, 59, kList, {}},
      {K::Edit, IDC_STATUS, "", 14, 119, 291, 12, ES_READONLY | ES_CENTER | WS_TABSTOP | ES_AUTOHSCROLL, {}},
      {K::GroupBox, -1, "Nimbex Gauge Addition to Panel", 7, 133, 306, 110, 0, {}},
      {K::Label, -1, "Width:", 18, 150, 22, 8, kLabel, {}},
      {K::Edit, IDC_WIDTH, "", 47, 148, 30, 14, kEditBox, {}},
      {K::Label, -1, "% of the panel width", 79, 150, 68, 8, kLabel, {}},
      {K::Label, -1, "Height:", 18, 165, 24, 8, kLabel, {}},
      {K::Edit, IDC_HEIGHT, "", 47, 163, 30, 14, kEditBox, {}},
      {K::Label, -1, "% of the panel height", 79, 165, 71, 8, kLabel, {}},
      {K::AutoCheckBox, IDC_VISIBLE, "Visible at Startup", 203, 202, 70, 10, WS_TABSTOP, {}},
      {K::PushButton, IDC_ADD_GAUGE, "Add Nimbex Gauge to Panel", 88, 220, 145, 14, WS_TABSTOP, {}},
      // The position grid: columns x 209, 234, 259; rows y 154, 167, 180.
      {K::AutoRadioButton, IDC_POS_0, "", 209, 154, 16, 8, WS_GROUP, {}},
      {K::AutoRadioButton, IDC_POS_1, "", 234, 154, 16, 8, 0, {}},
      {K::AutoRadioButton, IDC_POS_2, "", 259, 154, 16, 8, 0, {}},
      {K::AutoRadioButton, IDC_POS_3, "", 209, 167, 16, 8, 0, {}},
      {K::AutoRadioButton, IDC_POS_4, "", 234, 167, 16, 8, 0, {}},
      {K::AutoRadioButton, IDC_POS_5, "", 259, 167, 16, 8, 0, {}},
      {K::AutoRadioButton, IDC_POS_6, "", 209, 180, 16, 8, 0, {}},
      {K::AutoRadioButton, IDC_POS_7, "", 234, 180, 16, 8, 0, {}},
      {K::AutoRadioButton, IDC_POS_8, "", 259, 180, 16, 8, 0, {}},
      {K::GroupBox, -1, "", 200, 143, 77, 51, 0, {}},
      {K::Label, -1, "Shape", 18, 188, 21, 8, kLabel, {}},  // ends the position group
      {K::DropDownList, IDC_SHAPE, "", 47, 186, 61, 58, kSmallList, {"Rectangular", "Circular"}},
      {K::Label, -1, "Color", 17, 203, 18, 8, kLabel, {}},
      {K::DropDownList, IDC_COLOR, "", 47, 201, 61, 48, kSmallList, {"Green", "Amber"}},
  };
  return t;
}

}  // namespace

// The static local gives one object for the whole run, so the address registered below stays
// valid.
const DialogTemplate& MainDialogTemplate() {
  static const DialogTemplate dialogTemplate = MakeMainTemplate();
  return dialogTemplate;
}

// The lambda runs only while the static is first initialised, so a second dialog registers nothing
// again.
void RegisterSetupResources() {
  static const bool registered = [] {
    AfxRegisterDialogTemplate(&MainDialogTemplate());
    // With app/app_icon_win.cpp the image list is empty, and the icon comes from the linked
    // resource.
    AfxRegisterIcon(IDR_MAINFRAME, DrawMainIconImages());
    return true;
  }();
  static_cast<void>(registered);
}
