// A small dialog framework on Qt 6 Widgets with the class and message names
// of the classic Windows dialog frameworks: an application object, modal
// dialogs built from a template table, controls bound to members, message
// maps, message boxes, and control operations that a worker thread may call
// (they are carried out on the dialog's thread while the worker waits).
//
// This header is the framework's whole public face. It includes no Qt header:
// Qt appears only as the forward-declared QWidget and QPainter that the
// framework's own code uses, so dialog code reads like plain dialog code. On
// Windows the framework is built on the system's own dialogs and controls
// (platform/mfc/win32/): the constants and handle types below are then the
// system's, and a window handle is an HWND where it is a QWidget* here.
//
// Threads. The dialog's thread is the thread that runs the Qt application
// (on Windows, the program's main thread).
// Every control operation may be called from any thread: from another thread
// it is posted to the dialog's thread and the caller waits until it ran.
// Threads started through CWorkerThread can be told to stop; a stopped
// worker's waiting operation is abandoned (it never runs) and its later ones
// are refused, so stopping a worker from the dialog's thread never deadlocks.
// A thread that is neither the dialog's thread nor a CWorkerThread waits
// without such an escape: it must not call control operations once the
// dialog's thread has stopped running events, and the control objects it
// calls must outlive the calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/win_types.h"

// The framework's command for F1: the standard help handler.
constexpr unsigned int ID_HELP = 0xE146;

#ifdef _WIN32

// The system's header gives the types and constants; its names that would
// turn members of the classes below into their A or W forms are dropped.
#include <commctrl.h>
#undef GetWindowText
#undef GetWindowTextLength
#undef MessageBox
#undef SendMessage
#undef SetWindowText

using AfxWindowHandle = HWND;

#else

class QWidget;
class QPainter;
using AfxWindowHandle = QWidget*;

using UINT = unsigned int;
using INT_PTR = std::intptr_t;
using LRESULT = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

// Command and dialog results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Message box types.
constexpr UINT MB_OK = 0x00;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;

// Button check states.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// List results.
constexpr int CB_ERR = -1;

// Window styles used in dialog templates.
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD CBS_SORT = 0x0100;

// Messages that SendMessage understands.
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_COMMAND = 0x0111;
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// System metrics.
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
// Size of a large icon: GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON).
int GetSystemMetrics(int index);

// Icon handle: an icon of the program's own resources; null for none.
using HICON = const void*;
using HCURSOR = HICON;
using HDC = void*;

struct RECT {
  LONG left, top, right, bottom;
};
using LPRECT = RECT*;

#endif  // _WIN32

// Kinds of control a dialog template can hold.
enum class ControlKind { PushButton, GroupBox, Label, AutoRadioButton, AutoCheckBox, Edit, DropDownList };

// One control of a dialog template: place and size in dialog units. The
// height of a drop-down list includes its dropped-down part.
struct DialogControlTemplate {
  ControlKind kind;
  int id;               // -1 for static labels and group boxes
  const char* caption;  // "" for none
  int x, y, cx, cy;
  DWORD style;                            // WS_TABSTOP, WS_GROUP, ES_*, CBS_SORT, WS_DISABLED, ...
  std::vector<const char*> initialItems;  // drop-down lists only
};

struct DialogTemplate {
  UINT id;
  const char* caption;
  int cx, cy;  // dialog units
  const char* fontName;
  int pointSize;
  std::vector<DialogControlTemplate> controls;  // template order = tab order
};

// Makes a template known to the framework under its id (a dialog's
// constructor names the template by id, as with dialog resources). The
// template must live as long as the program; registering an id again
// replaces the earlier template.
void AfxRegisterDialogTemplate(const DialogTemplate* dialogTemplate);

// Message maps: a static table of (notification, control id, handler). The
// ON_... macros turn each handler into a small function that calls the
// member on the object with its own signature.
enum class AfxSig { None, BnClicked, CbnSelchange, Paint, QueryDragIcon, Command };

class CCmdTarget;
using AFX_PMSG = LRESULT (*)(CCmdTarget* target);
struct AFX_MSGMAP_ENTRY {
  AfxSig sig;
  UINT id;
  AFX_PMSG handler;  // null ends the table
};
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root map
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Base of everything that handles commands: looks up its message map, then
// the maps of its base classes.
class CCmdTarget {
 public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Runs the first handler for (sig, id), searching this class's map in
  // table order, then each base map. A BN_CLICKED also finds an ON_COMMAND
  // entry of the same id and the other way round (both are the same
  // command). Returns true when a handler ran; *result gets its result.
  bool OnCmdMsg(AfxSig sig, UINT id, LRESULT* result = nullptr);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    typedef theClass ThisClass;                                                     \
    typedef baseClass TheBaseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  {AfxSig::None, 0, nullptr}};                                                                  \
  static_assert(std::is_base_of<TheBaseClass, ThisClass>::value, "the base map is a base class's"); \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

#define AFX_VOID_HANDLER(memberFxn)                \
  [](CCmdTarget* target) -> LRESULT {              \
    (static_cast<ThisClass*>(target)->*(memberFxn))(); \
    return 0;                                      \
  }
#define ON_BN_CLICKED(id, memberFxn) {AfxSig::BnClicked, static_cast<UINT>(id), AFX_VOID_HANDLER(memberFxn)},
#define ON_CBN_SELCHANGE(id, memberFxn) {AfxSig::CbnSelchange, static_cast<UINT>(id), AFX_VOID_HANDLER(memberFxn)},
#define ON_COMMAND(id, memberFxn) {AfxSig::Command, static_cast<UINT>(id), AFX_VOID_HANDLER(memberFxn)},
#define ON_WM_PAINT() {AfxSig::Paint, 0, AFX_VOID_HANDLER(&ThisClass::OnPaint)},
// The handler returns HCURSOR; the map gives it back as the message result.
#define ON_WM_QUERYDRAGICON()                                                         \
  {AfxSig::QueryDragIcon, 0, [](CCmdTarget* target) -> LRESULT {                      \
     const HCURSOR cursor = static_cast<ThisClass*>(target)->OnQueryDragIcon();       \
     return reinterpret_cast<LRESULT>(cursor);                                        \
   }},
// clang-format on

HICON AfxLoadIcon(UINT resourceId);  // null when no icon has that id
// Makes an icon known under its resource id: PNG images of several sizes.
// On Windows the icons are the program file's icon resources instead, and
// this does nothing.
void AfxRegisterIcon(UINT resourceId, std::vector<std::string> pngImages);

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

class CDialog;

// Base of everything that has a window. A control object is bound to its
// widget by DDX_Control; before that, and once its dialog has ended, its
// operations do nothing and return their failure value (0, FALSE or CB_ERR).
class CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;

  BOOL EnableWindow(BOOL enable = TRUE);  // returns TRUE when it was disabled before
  BOOL IsWindowEnabled() const;
  void SetWindowText(const char* text);  // shows exactly that text (8-bit bytes)
  // Copies at most maxCount - 1 bytes of the text and a terminator; returns
  // the number of bytes copied. The bytes are those given to SetWindowText
  // (text typed by the user comes back as UTF-8).
  int GetWindowText(char* buffer, int maxCount) const;
  int GetWindowTextLength() const;
  int GetDlgCtrlID() const;
#ifdef _WIN32
  // Moves the keyboard focus to this control through its dialog, so that the
  // default push button follows. The Windows side's key tests use it.
  void SetFocus();
#endif
  void GetClientRect(LPRECT rect) const;
  // The control's window (a Qt widget; an HWND on Windows), or null when
  // unbound; dialog's thread only.
  AfxWindowHandle GetSafeHwnd() const;

 protected:
  friend class CDialog;
  friend struct DialogAccess;
  // Runs `op` with the bound widget on the dialog's thread and waits for it;
  // on the dialog's thread it runs at once. Returns false (op not run) when
  // the control is not bound, or the calling worker has been told to stop.
  bool RunOnUiThread(const std::function<void(AfxWindowHandle)>& op) const;
  AfxWindowHandle m_widget = nullptr;  // read and written on the dialog's thread only

 private:
  CDialog* m_boundDialog = nullptr;  // the dialog whose control this is bound to
};

class CButton : public CWnd {
 public:
  int GetCheck() const;  // BST_CHECKED when on
  // BM_SETCHECK: sets this button only; other radios of its group stay.
  void SetCheck(int check);
};

class CEdit : public CWnd {};

class CComboBox : public CWnd {
 public:
  int GetCount() const;
  int GetCurSel() const;  // CB_ERR when nothing is selected
  // CB_SETCURSEL: no selection-change notification follows. An index out of
  // range (or -1) leaves nothing selected and returns CB_ERR.
  int SetCurSel(int index);
  // Copies the very bytes that were added; returns their length, or CB_ERR
  // (nothing copied) for an index out of range. The buffer must hold
  // GetLBTextLen(index) + 1 bytes.
  int GetLBText(int index, char* buffer) const;
  int GetLBTextLen(int index) const;
  // Adds a text: at its place in case-insensitive order in a sorted list, at
  // the end of an unsorted one. Returns its index.
  int AddString(const char* text);
  // Index of an item whose whole text equals `text` without regard to case,
  // searching the whole list from the item after `startAfter` round to it;
  // else CB_ERR.
  int FindStringExact(int startAfter, const char* text) const;
  void ResetContent();
  // WM_SETREDRAW: with FALSE, the items added from then on are drawn at once
  // when TRUE comes, instead of one by one; every result above stays as it
  // would be. Filling a long list between the two is much faster.
  void SetRedraw(BOOL redraw = TRUE);
};

class CDataExchange {
 public:
  explicit CDataExchange(CDialog* dialog, bool saveAndValidate)
      : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CDialog* m_pDlgWnd;
  bool m_bSaveAndValidate;
};

// Binds `control` to the dialog's control with identifier `id`. An id that
// the template does not hold is a programming error: it is reported on
// stderr and the control stays unbound.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

// What a message box showed; see AfxSetMessageBoxObserver.
struct MessageBoxRecord {
  std::string text;
  std::string caption;  // the application name when none was given
  UINT type;
};
// Test hook. While an observer is set, CDialog::MessageBox hands it the box
// and returns IDOK without showing anything. Pass an empty function to show
// real boxes again.
void AfxSetMessageBoxObserver(std::function<void(const MessageBoxRecord&)> observer);

class CDialog : public CWnd {
 public:
  CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Builds the dialog from its template, runs OnInitDialog, centres it on the
  // screen and runs it modally until EndDialog. Returns the EndDialog result,
  // or -1 when the dialog could not be created (no such template, no Qt
  // application, or not called on the dialog's thread).
  INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();  // adds template list items, then UpdateData(FALSE)
  virtual void OnOK();          // UpdateData(TRUE), EndDialog(IDOK)
  virtual void OnCancel();      // EndDialog(IDCANCEL)
  // Called on the dialog's thread when the dialog ends (whichever way),
  // before any control goes away and before DoModal returns: the place to
  // stop worker threads.
  virtual void OnDestroy();
  virtual void DoDataExchange(CDataExchange* pDX);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // Modal message box owned by the dialog with one OK button and the icon of
  // `type`; without a caption it shows the application name. Returns IDOK
  // when dismissed. Dialog's thread only: elsewhere it shows nothing,
  // reports on stderr and returns 0.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  // Sets the window icon (big and small); before DoModal it is kept for it.
  void SetIcon(HICON icon, BOOL bigIcon);
  BOOL IsIconic() const;

  // WM_SETICON (wParam ICON_BIG/ICON_SMALL, lParam the HICON),
  // WM_ICONERASEBKGND (wParam the HDC of a CPaintDC), WM_QUERYDRAGICON
  // (through the message map), WM_COMMAND (wParam the command id). Dialog's
  // thread only. Other messages return 0.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Runs `op` on the dialog's thread and waits for it; on that thread it
  // runs at once. Returns false when op did not run: the dialog is not
  // running, or the calling worker has been told to stop.
  bool RunOnDialogThread(const std::function<void()>& op) const;

  // Sends a click to a button (it toggles as a user's click would) or a
  // selection change or command to the message map, as if the user had made
  // it. From another thread it is carried out on the dialog's thread.
  void SendNotification(AfxSig sig, UINT id);

  UINT GetTemplateId() const { return m_templateId; }

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;
  // Default painting (nothing beyond the window's background). Not virtual:
  // a dialog that paints enters its own OnPaint with ON_WM_PAINT().
  void OnPaint();

 public:
  struct Impl;  // the framework's inside of a running dialog

 private:
  friend struct DialogAccess;
  UINT m_templateId;
  CWnd* m_parent;
  std::unique_ptr<Impl> m_impl;
};

// Paint context of a dialog: valid inside the dialog's paint handler only
// (elsewhere it draws nothing).
class CPaintDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;
  HDC GetSafeHdc() const;
  // Draws the icon at its large size (GetSystemMetrics) with its top left at (x, y).
  BOOL DrawIcon(int x, int y, HICON icon);

 private:
#ifdef _WIN32
  HWND m_window = nullptr;
  PAINTSTRUCT m_paint{};
  HDC m_dc = nullptr;
#else
  std::unique_ptr<QPainter> m_painter;
#endif
};

// A worker thread started by dialog code. Control operations it calls are
// carried out on the dialog's thread while it waits. Stop() tells it to stop,
// refuses its waiting and later control operations (they return without
// running), and joins it: it never deadlocks with the dialog's thread.
class CWorkerThread {
 public:
  CWorkerThread();
  ~CWorkerThread();  // Stop()
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // Starts `body` on a new thread; `stop` reads true once Stop() was called.
  // Stops and joins a previous thread first. Returns false when no thread
  // could be started.
  bool Start(std::function<void(const std::atomic<bool>& stop)> body);
  // Called from the worker itself it only sets the stop flag (a thread
  // cannot join itself).
  void Stop();
  bool IsRunning() const;

  struct Impl;  // the framework's inside of a worker

 private:
  std::unique_ptr<Impl> m_impl;
};

class CWinApp : public CCmdTarget {
 public:
  CWinApp();
  ~CWinApp() override;
  virtual BOOL InitInstance();
  void SetRegistryKey(const char* key);
  // The standard help handler: the program has no help content, so it shows
  // nothing. Enter it in the application's map with ON_COMMAND(ID_HELP, ...).
  void OnHelp();
  // Application name: the program file's name without its extension (set
  // when the application starts).
  const char* m_pszAppName = "";
  CWnd* m_pMainWnd = nullptr;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

 private:
  std::string m_appName;
  std::string m_registryKey;
  friend int AfxWinMain(int, char**);
};

CWinApp* AfxGetApp();
// The application's name; without an application object, the program
// file's name without its extension.
const char* AfxGetAppName();
// The platform's common controls and control containers need no set-up on
// Qt; both exist so that start-up code reads as it does elsewhere. On
// Windows InitCommonControls is the system's own.
#ifndef _WIN32
void InitCommonControls();
#endif
void AfxEnableControlContainer();
// Runs the application: creates the Qt application (or uses the one that
// exists), calls InitInstance of the one CWinApp object, runs the event loop
// when it returns TRUE, and returns the exit status (0; 1 when there is no
// application object). Called by main(); on Windows by WinMain, on the
// program's main thread, which is then the dialog's thread.
// When the display cannot be opened (no server where DISPLAY points, no
// authority for it, no compositor), the program does not get to run: the
// handler set by AfxSetDisplayFailureHandler, or a plain message, says so on
// the standard error and the process exits with status 2.
int AfxWinMain(int argc, char** argv);
// Sets what AfxWinMain calls when the display cannot be opened, before the
// process exits. `display` names the display that was asked for, such as
// "DISPLAY=:1". A null handler restores the plain message.
void AfxSetDisplayFailureHandler(void (*handler)(const char* display));
