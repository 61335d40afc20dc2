// Renders a picture of the program's dialog on Windows, without a desktop
// (under Wine's null display driver too):
//   gaugefit_snapshot.exe FILE.bmp   opens the main dialog as a user would
//                                    (settings and simulator from the usual
//                                    places), waits until the aircraft lists
//                                    are filled, and saves the window as the
//                                    system shows it, frame and caption
//                                    included, as a 24-bit bitmap
// Wine's null display driver keeps no picture of a window: run it under a
// display (scripts/screenshot-windows uses Xvfb).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/setup_dlg.h"

namespace {

// Writes the bitmap's rows, bottom row first as the format has it.
bool WriteBmp(const std::string& file, int width, int height, const std::vector<unsigned char>& bgra) {
  const int stride = (width * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER fileHeader{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(stride * height);
  fileHeader.bfType = 0x4D42;  // "BM"
  fileHeader.bfOffBits = sizeof fileHeader + sizeof info;
  fileHeader.bfSize = fileHeader.bfOffBits + info.biSizeImage;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  std::vector<char> row(static_cast<std::size_t>(stride), 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t from =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      for (std::size_t c = 0; c < 3; ++c) row[static_cast<std::size_t>(x) * 3 + c] = static_cast<char>(bgra[from + c]);
    }
    out.write(row.data(), stride);
  }
  return out.good();
}

// The whole window, frame and caption included, as the system shows it:
// painted afresh, then copied from the window's own device context.
bool SaveWindow(HWND window, const std::string& file) {
  RECT frame;
  if (!GetWindowRect(window, &frame)) return false;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (memory == nullptr || bitmap == nullptr) return false;
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const HDC windowDc = GetWindowDC(window);
  const BOOL printed = windowDc != nullptr && BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
  if (windowDc != nullptr) ReleaseDC(window, windowDc);
  GdiFlush();
  const auto* pixels = static_cast<const unsigned char*>(bits);
  const std::vector<unsigned char> copy(
      pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return printed && WriteBmp(file, width, height, copy);
}

class DialogSnapshot;
DialogSnapshot* g_snapshot = nullptr;

// Opens the dialog and saves its picture once the scan has filled the lists.
class DialogSnapshot : public CSetupDlg {
 public:
  explicit DialogSnapshot(std::string file) : m_file(std::move(file)) {}
  int result = 1;

 protected:
  BOOL OnInitDialog() override {
    CSetupDlg::OnInitDialog();
    m_start = GetTickCount64();
    g_snapshot = this;
    m_timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
      if (g_snapshot != nullptr) g_snapshot->Poll();
    });
    return TRUE;
  }

 private:
  void Poll() {
    char status[128];
    GetStatusEdit()->GetWindowText(status, sizeof status);
    const bool filled = status[0] == '\0' && GetVariationCombo()->IsWindowEnabled() && !m_hScanThread.IsRunning();
    if (!filled && GetTickCount64() - m_start < 20000) return;
    KillTimer(nullptr, m_timer);
    g_snapshot = nullptr;
    if (!filled) std::fprintf(stderr, "the aircraft lists were not filled within 20 s\n");
    if (SaveWindow(GetSafeHwnd(), m_file)) {
      result = filled ? 0 : 1;
    } else {
      std::fprintf(stderr, "cannot write %s\n", m_file.c_str());
    }
    EndDialog(IDCANCEL);
  }

  std::string m_file;
  ULONGLONG m_start = 0;
  UINT_PTR m_timer = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.bmp\n", argv[0]);
    return 2;
  }
  DialogSnapshot dialog(argv[1]);
  dialog.DoModal();
  return dialog.result;
}
