// A small dialog framework on Qt 6 Widgets with the class and message names
// of the classic Windows dialog frameworks: an application object, modal
// dialogs built from a template table, controls bound to members, message
// maps, message boxes, and control operations that a worker thread may call
// (they are carried out on the dialog's thread while the worker waits).
//
// This header is the framework's whole public face. Qt types do not appear
// in it, so dialog code reads like plain dialog code.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

class QWidget;

using UINT = unsigned int;
using INT_PTR = std::intptr_t;

// Command and dialog results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr UINT ID_HELP = 0xE146;

// Message box types.
constexpr UINT MB_OK = 0x00;
constexpr UINT MB_ICONERROR = 0x10;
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

// Kinds of control a dialog template can hold.
enum class ControlKind { PushButton, GroupBox, Label, AutoRadioButton, AutoCheckBox, Edit, DropDownList };

// One control of a dialog template: place and size in dialog units.
struct DialogControlTemplate {
  ControlKind kind;
  int id;               // -1 for static labels and group boxes
  const char* caption;  // "" for none
  int x, y, cx, cy;
  DWORD style;                             // WS_TABSTOP, WS_GROUP, ES_*, CBS_SORT, WS_DISABLED, ...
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
// constructor names the template by id, as with dialog resources).
void AfxRegisterDialogTemplate(const DialogTemplate* dialogTemplate);

class CDialog;

// Base of everything that has a window. A control object is bound to its
// widget by DDX_Control; before that its operations do nothing.
class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void SetWindowText(const char* text);
  // Copies at most maxCount - 1 bytes of the text and a terminator; returns
  // the number of bytes copied.
  int GetWindowText(char* buffer, int maxCount) const;
  int GetDlgCtrlID() const;
  void SetFocus();
  QWidget* GetSafeHwnd() const;  // the Qt widget, or null before binding

 protected:
  friend class CDialog;
  friend void DDX_Control(class CDataExchange*, int, CWnd&);
  // Runs `op` on the dialog's thread and waits for it; from the dialog's
  // thread it runs at once. Returns false (op not run) when the calling
  // worker has been told to stop or the dialog is gone.
  bool RunOnUiThread(const std::function<void()>& op) const;
  QWidget* m_widget = nullptr;
};

class CButton : public CWnd {
 public:
  int GetCheck() const;
  // BM_SETCHECK: sets this button only; other radios of its group stay.
  void SetCheck(int check);
};

class CEdit : public CWnd {};

class CComboBox : public CWnd {
 public:
  int GetCount() const;
  int GetCurSel() const;
  // CB_SETCURSEL: no selection-change notification follows.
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
  // searching the whole list; else CB_ERR.
  int FindStringExact(int startAfter, const char* text) const;
  void ResetContent();
};

class CDataExchange {
 public:
  explicit CDataExchange(CDialog* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CDialog* m_pDlgWnd;
  bool m_bSaveAndValidate;
};

// Binds `control` to the dialog's control with identifier `id`.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

// Message maps: a static table of (notification, control id, handler).
enum class AfxSig { BnClicked, CbnSelchange, Paint, QueryDragIcon, Command };
using AFX_PMSG = void (CDialog::*)();
struct AFX_MSGMAP_ENTRY {
  AfxSig sig;
  UINT id;
  AFX_PMSG handler;
};
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;  // ends with an entry whose handler is null
};

#define DECLARE_MESSAGE_MAP()                           \
 protected:                                             \
  static const AFX_MSGMAP* GetThisMessageMap();         \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                    \
    typedef theClass ThisClass;                                                        \
    typedef baseClass TheBaseClass;                                                    \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                        \
  {AfxSig::Command, 0, nullptr}};                                                \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                            \
  }

#define ON_BN_CLICKED(id, memberFxn) {AfxSig::BnClicked, static_cast<UINT>(id), static_cast<AFX_PMSG>(memberFxn)},
#define ON_CBN_SELCHANGE(id, memberFxn) {AfxSig::CbnSelchange, static_cast<UINT>(id), static_cast<AFX_PMSG>(memberFxn)},
#define ON_COMMAND(id, memberFxn) {AfxSig::Command, static_cast<UINT>(id), static_cast<AFX_PMSG>(memberFxn)},
#define ON_WM_PAINT() {AfxSig::Paint, 0, static_cast<AFX_PMSG>(&ThisClass::OnPaint)},
#define ON_WM_QUERYDRAGICON() {AfxSig::QueryDragIcon, 0, static_cast<AFX_PMSG>(reinterpret_cast<void (ThisClass::*)()>(&ThisClass::OnQueryDragIcon))},

// Icon handle: an icon of the program's own resources.
using HICON = const void*;
HICON AfxLoadIcon(UINT resourceId);
// Makes an icon known under its resource id: PNG images of several sizes.
void AfxRegisterIcon(UINT resourceId, std::vector<std::string> pngImages);

class CDialog : public CWnd {
 public:
  CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Builds the dialog from its template, runs OnInitDialog, centres it on the
  // screen and runs it modally until EndDialog. Returns the EndDialog result.
  INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();  // adds template list items, then UpdateData(FALSE)
  virtual void OnOK();          // UpdateData(TRUE), EndDialog(IDOK)
  virtual void OnCancel();      // EndDialog(IDCANCEL)
  // Called on the dialog's thread when the dialog ends, before any control
  // goes away: the place to stop worker threads.
  virtual void OnDestroy();
  virtual void DoDataExchange(CDataExchange* pDX);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // Modal message box owned by the dialog with one OK button; without a
  // caption it shows the application name. Returns IDOK.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  // Sets the window icon (big and small).
  void SetIcon(HICON icon, BOOL bigIcon);
  BOOL IsIconic() const;

  // Runs `op` on the dialog's thread and waits for it; see CWnd::RunOnUiThread.
  bool RunOnDialogThread(const std::function<void()>& op) const { return RunOnUiThread(op); }

  // Sends a click to a button or a selection change to a list as if the user
  // had made it (used by message dispatch and by tests).
  void SendNotification(AfxSig sig, UINT id);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  virtual void OnPaint();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  friend void DDX_Control(CDataExchange*, int, CWnd&);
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
  void Stop();
  bool IsRunning() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  virtual BOOL InitInstance();
  void SetRegistryKey(const char* key);
  // Application name: the program file's name without its extension.
  const char* m_pszAppName = "";
  CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
void InitCommonControls();
void AfxEnableControlContainer();
// Runs the application: creates the Qt application, calls InitInstance of
// the one CWinApp object, and returns the exit status. Called by main().
int AfxWinMain(int argc, char** argv);
