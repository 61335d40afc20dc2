#include "library/aircraft_select_dlg.h"

#include <chrono>
#include <cstring>

#include "platform/text.h"

namespace {

// Size of the buffer a list's selected text is read into; list texts are at
// most 98 characters long.
constexpr int kListTextSize = 256;

// Copies the selected text of `list` into `buffer`. Returns false, with an
// empty buffer, when the list has no selection (or, which never happens with
// texts from the table, a text too long for the buffer).
bool ReadSelectedText(const CComboBox* list, char (&buffer)[kListTextSize]) {
  buffer[0] = '\0';
  const int index = list->GetCurSel();
  if (index == CB_ERR) return false;
  const int length = list->GetLBTextLen(index);
  if (length < 0 || length >= kListTextSize) return false;
  return list->GetLBText(index, buffer) != CB_ERR;
}

// Longest time one slice of the manufacturer fill keeps the dialog's thread
// (a quarter of a frame: on a busy machine the dialog still answers within
// one), and how many entries it adds between two looks at the clock.
constexpr std::chrono::milliseconds kSliceBudget{4};
constexpr int kSliceCheckEvery = 32;

// The walks over the table read the manufacturer of one 1330-byte entry
// after another, entries the scan thread has just written: each read would
// wait for memory on its own. Asking for the entry this many steps ahead
// lets those waits overlap. (Asking reads nothing; an entry past the count
// is still inside the table.)
constexpr int kPrefetchAhead = 32;

void PrefetchEntry([[maybe_unused]] const CAircraftLibrary* library, [[maybe_unused]] int i) {
#if defined(__GNUC__)
  if (i + kPrefetchAhead < kMaxAircraft) __builtin_prefetch(library->GetEntry(i + kPrefetchAhead)->manufacturer);
#endif
}

// Adds `text` to `list` unless the list already holds it (whole text, case
// ignored by the list's own rules).
void AddUnique(CComboBox* list, const char* text) {
  if (list->FindStringExact(-1, text) == CB_ERR) list->AddString(text);
}

}  // namespace

CAircraftSelectDlg::CAircraftSelectDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CAircraftSelectDlg::~CAircraftSelectDlg() {
  // Normally OnDestroy has stopped the scan already; this covers a dialog
  // object destroyed without having ended through the framework.
  m_hScanThread.Stop();
}

void CAircraftSelectDlg::OnDestroy() {
  m_hScanThread.Stop();
  CDialog::OnDestroy();
}

void CAircraftSelectDlg::StartScan(const char* folder) {
  if (folder == nullptr || folder[0] == '\0') return;

  // A scan never overlaps another: the running one is told to stop, its
  // pending list operations are refused, and it is joined before anything
  // it uses (the parameter block, the folder copy, the table) is touched.
  m_hScanThread.Stop();

  CComboBox* manufacturers = GetManufacturerCombo();
  CComboBox* models = GetModelCombo();
  CComboBox* variations = GetVariationCombo();
  manufacturers->ResetContent();
  models->ResetContent();
  variations->ResetContent();
  manufacturers->EnableWindow(FALSE);
  models->EnableWindow(FALSE);
  variations->EnableWindow(FALSE);

  m_userSelectedDuringScan = false;
  m_scanFolder = folder;
  m_scanParams.dialog = this;
  m_scanParams.library = m_pLibrary;
  m_scanParams.folder = m_scanFolder.c_str();
  m_scanParams.stop = nullptr;

  ScanThreadParams* params = &m_scanParams;
  m_hScanThread.Start([params](const std::atomic<bool>& stop) {
    params->stop = &stop;
    ScanThreadProc(params);
  });
}

DWORD CAircraftSelectDlg::ScanThreadProc(ScanThreadParams* params) {
  CAircraftSelectDlg* dialog = params->dialog;
  CAircraftLibrary* library = params->library;
  const std::atomic<bool>* stop = params->stop;
  const auto stopped = [stop] { return stop != nullptr && stop->load(); };

  if (!dialog->RunOnDialogThread([dialog] { dialog->GetStatusEdit()->SetWindowText(kScanningStatusText); })) return 1;

  library->Scan(params->folder, stop);
  if (stopped()) return 1;

  if (!dialog->FillManufacturers()) return 1;
  const bool full = library->IsFull();
  if (!dialog->RunOnDialogThread([dialog, full] { dialog->FinishManufacturersNow(full); })) return 1;
  // A selection the user made since the manufacturer list was enabled has
  // already refilled the dependent lists for that selection; the thread's own
  // fills then step aside so that the user's choice stands.
  if (!dialog->RunOnDialogThread([dialog] {
        if (!dialog->m_userSelectedDuringScan) dialog->FillModelsNow();
      })) {
    return 1;
  }
  if (!dialog->RunOnDialogThread([dialog] {
        if (!dialog->m_userSelectedDuringScan) dialog->FillVariationsNow();
      })) {
    return 1;
  }
  return 0;
}

bool CAircraftSelectDlg::FillManufacturers() {
  // A long table is added in slices, each one operation of bounded time, so
  // that the dialog's thread gets back to its events in between. The list is
  // disabled meanwhile, so no user action can come between the slices.
  int next = 0;
  while (next >= 0) {
    if (!RunOnDialogThread([this, &next] { next = FillManufacturersNow(next); })) return false;
  }
  return true;
}

bool CAircraftSelectDlg::FillModels() {
  return RunOnDialogThread([this] { FillModelsNow(); });
}

bool CAircraftSelectDlg::FillVariations() {
  return RunOnDialogThread([this] { FillVariationsNow(); });
}

void CAircraftSelectDlg::OnSelchangeManufacturer() {
  m_userSelectedDuringScan = true;
  FillModels();
  FillVariations();
}

void CAircraftSelectDlg::OnSelchangeModel() {
  m_userSelectedDuringScan = true;
  FillVariations();
}

int CAircraftSelectDlg::FillManufacturersNow(int from) {
  const auto start = std::chrono::steady_clock::now();
  CComboBox* manufacturers = GetManufacturerCombo();
  // The slice's items reach the list's view together at its end.
  manufacturers->SetRedraw(FALSE);
  int next = -1;
  for (int i = from; i < m_pLibrary->GetCount(); ++i) {
    PrefetchEntry(m_pLibrary, i);
    AddUnique(manufacturers, m_pLibrary->GetEntry(i)->manufacturer);
    if ((i - from) % kSliceCheckEvery == kSliceCheckEvery - 1 &&
        std::chrono::steady_clock::now() - start >= kSliceBudget) {
      next = i + 1;
      break;
    }
  }
  manufacturers->SetRedraw(TRUE);
  return next;
}

void CAircraftSelectDlg::FinishManufacturersNow(bool libraryFull) {
  CComboBox* manufacturers = GetManufacturerCombo();
  manufacturers->SetCurSel(0);
  // An incomplete list must not look complete: when the table ran out of
  // room the status line says so instead of going blank.
  GetStatusEdit()->SetWindowText(libraryFull ? kLibraryFullStatusText : "");
  manufacturers->EnableWindow(TRUE);
  // From here on the user can choose; only choices from now on count.
  m_userSelectedDuringScan = false;
}

void CAircraftSelectDlg::FillModelsNow() {
  char manufacturer[kListTextSize];
  const bool haveManufacturer = ReadSelectedText(GetManufacturerCombo(), manufacturer);

  CComboBox* models = GetModelCombo();
  models->EnableWindow(TRUE);
  models->ResetContent();
  // Without a selected manufacturer no entry belongs to the selection.
  if (haveManufacturer) {
    models->SetRedraw(FALSE);
    for (int i = 0; i < m_pLibrary->GetCount(); ++i) {
      PrefetchEntry(m_pLibrary, i);
      const AircraftEntry* entry = m_pLibrary->GetEntry(i);
      if (EntryMatches(*entry, manufacturer)) AddUnique(models, entry->type);
    }
    models->SetRedraw(TRUE);
  }
  models->SetCurSel(0);
}

void CAircraftSelectDlg::FillVariationsNow() {
  char model[kListTextSize];
  char manufacturer[kListTextSize];
  const bool haveModel = ReadSelectedText(GetModelCombo(), model);
  const bool haveManufacturer = ReadSelectedText(GetManufacturerCombo(), manufacturer);

  CComboBox* variations = GetVariationCombo();
  variations->EnableWindow(TRUE);
  variations->ResetContent();
  if (haveModel && haveManufacturer) {
    variations->SetRedraw(FALSE);
    for (int i = 0; i < m_pLibrary->GetCount(); ++i) {
      PrefetchEntry(m_pLibrary, i);
      const AircraftEntry* entry = m_pLibrary->GetEntry(i);
      if (EntryMatches(*entry, manufacturer, model)) {
        AddUnique(variations, entry->variation);
      }
    }
    variations->SetRedraw(TRUE);
  }
  variations->SetCurSel(0);
}
