// The floor through the Win32 calls the program itself uses: FindFirstFileA
// and FindNextFileA over the root, CreateFileA and ReadFile for each file.
#include <vector>

#include "bench/scan/floor.h"
#include "platform/win_types.h"

std::size_t ReadEveryCfg(const std::string& root) {
  std::size_t total = 0;
  WIN32_FIND_DATAA entry;
  const HANDLE search = ::FindFirstFileA((root + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  std::vector<char> buf(64 * 1024);
  do {
    const std::string path = root + "\\" + entry.cFileName + "\\aircraft.cfg";
    const HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    DWORD got = 0;
    while (::ReadFile(file, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr) && got > 0) total += got;
    ::CloseHandle(file);
  } while (::FindNextFileA(search, &entry));
  ::FindClose(search);
  return total;
}
