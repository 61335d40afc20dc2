// The in-memory dialog template, in the extended form (DLGTEMPLATEEX), which
// the shell font (DS_SETFONT with DS_FIXEDSYS) needs. Layout, in 16-bit
// words: the header, no menu, the default dialog class, the caption, the
// font's point size, weight, italic flag, character set and name; then for
// each control, starting on a 32-bit boundary, the DLGITEMTEMPLATEEX header,
// its class as an atom, its caption and an empty creation-data block.
#include <cstdint>
#include <vector>

#include "platform/mfc/win32/dialog_win.h"

namespace mfc {

namespace {

// The predefined window classes, as the atoms a template names them by.
constexpr std::uint16_t kButtonAtom = 0x0080;
constexpr std::uint16_t kEditAtom = 0x0081;
constexpr std::uint16_t kStaticAtom = 0x0082;
constexpr std::uint16_t kComboBoxAtom = 0x0085;

// The dialog's own style: a modal pop-up with a caption, system menu and
// close box, in the shell's dialog font, with a taskbar button of its own.
constexpr DWORD kDialogStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
constexpr DWORD kDialogExStyle = WS_EX_APPWINDOW;

class Words {
 public:
  void Word(std::uint16_t word) { m_words.push_back(word); }
  void Dword(DWORD value) {
    Word(static_cast<std::uint16_t>(value & 0xFFFFu));
    Word(static_cast<std::uint16_t>(value >> 16));
  }
  void Short(int value) { Word(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))); }
  // A zero-terminated UTF-16 text from 8-bit text in the ANSI code page.
  void Text(const char* text) {
    if (text != nullptr && *text != '\0') {
      const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
      if (length > 1) {
        std::vector<wchar_t> wide(static_cast<std::size_t>(length));
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
        for (int i = 0; i + 1 < length; ++i) Word(static_cast<std::uint16_t>(wide[static_cast<std::size_t>(i)]));
      }
    }
    Word(0);
  }
  void AlignToDword() {
    if (m_words.size() % 2 != 0) Word(0);
  }
  std::vector<std::uint16_t> Take() { return std::move(m_words); }

 private:
  std::vector<std::uint16_t> m_words;
};

struct ControlClass {
  std::uint16_t atom;
  DWORD style;
};

ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
      return {kButtonAtom, BS_PUSHBUTTON};
    case ControlKind::GroupBox:
      return {kButtonAtom, BS_GROUPBOX};
    case ControlKind::Label:
      return {kStaticAtom, SS_LEFT};
    case ControlKind::AutoRadioButton:
      return {kButtonAtom, BS_AUTORADIOBUTTON};
    case ControlKind::AutoCheckBox:
      return {kButtonAtom, BS_AUTOCHECKBOX};
    case ControlKind::Edit:
      return {kEditAtom, ES_LEFT};
    case ControlKind::DropDownList:
      return {kComboBoxAtom, CBS_DROPDOWNLIST};
  }
  return {kStaticAtom, SS_LEFT};
}

}  // namespace

std::vector<std::uint16_t> BuildDialogTemplate(const DialogTemplate& t) {
  Words out;
  out.Word(1);       // template version
  out.Word(0xFFFF);  // extended template
  out.Dword(0);      // no help context
  out.Dword(kDialogExStyle);
  out.Dword(kDialogStyle);
  out.Word(static_cast<std::uint16_t>(t.controls.size()));
  out.Short(0);  // placed at (0, 0); the framework centres it
  out.Short(0);
  out.Short(t.cx);
  out.Short(t.cy);
  out.Word(0);  // no menu
  out.Word(0);  // the default dialog class
  out.Text(t.caption);
  out.Word(static_cast<std::uint16_t>(t.pointSize > 0 ? t.pointSize : 8));
  out.Word(FW_NORMAL);
  out.Word(static_cast<std::uint16_t>(DEFAULT_CHARSET << 8));  // not italic, default character set
  out.Text(t.fontName != nullptr && *t.fontName != '\0' ? t.fontName : "MS Shell Dlg");

  for (const DialogControlTemplate& c : t.controls) {
    const ControlClass kind = ClassOf(c.kind);
    out.AlignToDword();
    out.Dword(0);  // no help context
    out.Dword(0);
    out.Dword(WS_CHILD | WS_VISIBLE | kind.style | c.style);
    out.Short(c.x);
    out.Short(c.y);
    out.Short(c.cx);
    out.Short(c.cy);
    // -1 becomes 0xFFFF, the id of static texts.
    out.Dword(static_cast<DWORD>(static_cast<std::uint16_t>(c.id)));
    out.Word(0xFFFF);
    out.Word(kind.atom);
    // Lists take their items from the template's item list, not a caption.
    out.Text(c.kind == ControlKind::DropDownList ? "" : c.caption);
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace mfc
