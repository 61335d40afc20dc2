// Prints what a registry read gives for each value of registry_cases.h, in one
// format on both systems, so that the Linux reader of the Wine prefix's files
// can be compared line by line with the Windows side's own function run under
// Wine on the same prefix.
//
//   registry_report write   (Windows only) writes every case's value
//   registry_report read    reads every case and prints one line for it
//
// The read is the program's: SHGetValueA into a 259-byte buffer, the 32-bit
// view first and then the plain one. On Windows the system's own SHGetValueA
// (shlwapi) reads the key opened in each view. A line gives the case, whether
// the read succeeded and, when it did, the text the program sees, as UTF-8:
// that is what decides which folder is found. The exact status, type and size
// and the 32-bit view's own answer follow on a line starting with '#', which
// a comparison leaves out.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/shell/shell.h"
#include "tests/shell/report/registry_cases.h"
#include "tests/support/escaped.h"

namespace {

constexpr DWORD kBufferSize = 259;  // the program's registry buffer

struct Read {
  LONG status = 0;
  DWORD type = 0;
  DWORD size = 0;
  std::string text;  // up to the first NUL in the buffer; "" when none
  bool terminated = true;
  std::string raw;  // the buffer's first `size` bytes (at most its size)
};

Read FromBuffer(LONG status, DWORD type, DWORD size, const char* buffer) {
  Read r;
  r.status = status;
  r.type = type;
  r.size = size;
  if (status != ERROR_SUCCESS) return r;
  const void* nul = std::memchr(buffer, '\0', kBufferSize);
  r.terminated = nul != nullptr;
  if (nul != nullptr) r.text.assign(buffer, static_cast<const char*>(nul));
  r.raw.assign(buffer, size < kBufferSize ? size : kBufferSize);
  return r;
}

#ifdef _WIN32

using ShGetValue = LONG(WINAPI*)(HKEY, const char*, const char*, DWORD*, void*, DWORD*);

ShGetValue SystemShGetValue() {
  static ShGetValue fn = reinterpret_cast<ShGetValue>(
      reinterpret_cast<void*>(::GetProcAddress(::LoadLibraryA("shlwapi.dll"), "SHGetValueA")));
  return fn;
}

std::wstring Wide(const std::string& utf8) {
  std::wstring w(utf8.size() + 1, L'\0');
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(),
                                      static_cast<int>(w.size()));
  w.resize(static_cast<std::size_t>(n));
  return w;
}

// ANSI text of this process's code page as UTF-8, to compare with the Linux
// reader, which gives UTF-8.
std::string AnsiToUtf8(const std::string& ansi) {
  if (ansi.empty()) return ansi;
  std::wstring w(ansi.size(), L'\0');
  const int n = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), w.data(),
                                      static_cast<int>(w.size()));
  std::string out(static_cast<std::size_t>(n) * 4, '\0');
  const int m =
      ::WideCharToMultiByte(CP_UTF8, 0, w.data(), n, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<std::size_t>(m));
  return out;
}

REGSAM Flag(bool view32) { return view32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

bool Write(const RegistryCase& c, bool view32) {
  HKEY h = nullptr;
  if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, c.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | Flag(view32), nullptr, &h,
                        nullptr) != ERROR_SUCCESS) {
    return false;
  }
  LONG status;
  if (c.wide) {
    const std::wstring w = Wide(c.data);
    DWORD bytes = static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t));
    if (c.after == 3) bytes -= 1;
    if (c.after == 4) bytes -= 3;
    status = ::RegSetValueExW(h, Wide(c.name).c_str(), 0, c.type, reinterpret_cast<const BYTE*>(w.c_str()), bytes);
  } else {
    status = ::RegSetValueExA(h, c.name.c_str(), 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                              static_cast<DWORD>(c.data.size()));
  }
  if (status == ERROR_SUCCESS && c.after == 1) status = ::RegDeleteValueA(h, c.name.c_str());
  ::RegCloseKey(h);
  if (status == ERROR_SUCCESS && c.after == 2) {
    status = ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, c.key.c_str(), Flag(view32), 0);
  }
  return status == ERROR_SUCCESS;
}

Read ReadView(const std::string& key, const std::string& name, bool view32) {
  HKEY h = nullptr;
  const LONG opened = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | Flag(view32), &h);
  if (opened != ERROR_SUCCESS) return FromBuffer(opened, 0, 0, nullptr);
  char buffer[kBufferSize];
  std::memset(buffer, 0xAA, sizeof buffer);
  DWORD type = 0;
  DWORD size = sizeof buffer;
  const LONG status = SystemShGetValue()(h, nullptr, name.c_str(), &type, buffer, &size);
  ::RegCloseKey(h);
  Read r = FromBuffer(status, type, size, buffer);
  r.text = AnsiToUtf8(r.text);
  return r;
}

Read ReadValue(const std::string& key, const std::string& name, std::string* note) {
  const Read only32 = ReadView(key, name, true);
  char line[64];
  std::snprintf(line, sizeof line, " 32-bit view alone: status %ld", static_cast<long>(only32.status));
  *note = line;
  if (only32.status != ERROR_FILE_NOT_FOUND) return only32;
  return ReadView(key, name, false);
}

#else

Read ReadValue(const std::string& key, const std::string& name, std::string* note) {
  note->clear();
  char buffer[kBufferSize];
  std::memset(buffer, 0xAA, sizeof buffer);
  DWORD type = 0;
  DWORD size = sizeof buffer;
  const LONG status = SHGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), name.c_str(), &type, buffer, &size);
  return FromBuffer(status, type, size, buffer);
}

#endif

std::string Hex(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(ch));
    out += hex;
  }
  return out;
}

int ReadAll() {
  for (const RegistryCase& c : RegistryCases()) {
    const std::string key = c.readKey.empty() ? c.key : c.readKey;
    const std::string name = c.readName == "\x01" ? c.name : c.readName;
    std::string note;
    const Read r = ReadValue(key, name, &note);
    const char* mark = c.known ? "known " : "";
    if (r.status != ERROR_SUCCESS) {
      std::printf("%s%s: not found\n", mark, c.id.c_str());
    } else if (!r.terminated) {
      std::printf("%s%s: found, no terminator in the buffer\n", mark, c.id.c_str());
    } else {
      std::printf("%s%s: found \"%s\"\n", mark, c.id.c_str(), EscapedBytes(r.text).c_str());
    }
    std::printf("# %s: status %ld type %lu size %lu bytes %s%s\n", c.id.c_str(), static_cast<long>(r.status),
                static_cast<unsigned long>(r.type), static_cast<unsigned long>(r.size), Hex(r.raw).c_str(),
                note.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 2 ? argv[1] : "";
  if (mode == "read") return ReadAll();
#ifdef _WIN32
  if (mode == "write") {
    int failed = 0;
    for (const RegistryCase& c : RegistryCases()) {
      for (const bool view32 : {true, false}) {
        if (c.view == (view32 ? CaseView::k64 : CaseView::k32)) continue;
        RegistryCase written = c;
        // Both views get a value of their own, to show which one is read.
        if (c.view == CaseView::kBoth && !view32) written.data = Z("C:\\view64\\");
        if (!Write(written, view32)) {
          std::fprintf(stderr, "registry_report: cannot write %s\n", c.id.c_str());
          ++failed;
        }
      }
    }
    return failed == 0 ? 0 : 1;
  }
#endif
  std::fprintf(stderr, "usage: registry_report read%s\n",
#ifdef _WIN32
               "|write"
#else
               ""
#endif
  );
  return 2;
}
