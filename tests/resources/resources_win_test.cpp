// The resources built into gaugefit.exe: the icon in three sizes, one
// application manifest with what the program asks of Windows, and the
// version of the project.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace {

// The program's path as Windows sees it: the build folder through the drive
// that Wine maps to the root of the build machine's file system.
std::string ProgramPath() {
  std::string path = GAUGEFIT_EXE;
  // Only a path that starts at the root gets the drive: "/b/x.exe" becomes "Z:\b\x.exe", while
  // "C:/b/x.exe" just has its slashes turned.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mapped as data, so none of the program's code runs and its imports are not loaded; the
    // handle still serves the resource calls.
    module =
        ::LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << ProgramPath() << " error " << ::GetLastError();
  }
  // Runs even when the assertion in SetUp fails, hence the null check.
  void TearDown() override {
    if (module != nullptr) ::FreeLibrary(module);
  }

  // Returns a copy, so the bytes stay valid without the module; a resource that is not found gives
  // an empty string.
  std::string Bytes(LPCSTR type, LPCSTR name) const {
    HRSRC info = ::FindResourceA(module, name, type);
    if (info == nullptr) return {};
    HGLOBAL data = ::LoadResource(module, info);
    const char* bytes = static_cast<const char*>(::LockResource(data));
    return bytes == nullptr ? std::string() : std::string(bytes, ::SizeofResource(module, info));
  }

  HMODULE module = nullptr;
};

// The last parameter carries the address of the caller's int. Returning FALSE would end the
// enumeration at the first name and hide a second one.
BOOL CALLBACK CountName(HMODULE, LPCSTR, LPSTR, LONG_PTR count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

TEST_F(ResourcesTest, IconHasTheThreeDrawnSizes) {
  std::string group = Bytes(RT_GROUP_ICON, MAKEINTRESOURCEA(128));
  ASSERT_FALSE(group.empty()) << "no icon group 128 (IDR_MAINFRAME)";
  for (int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    // The lookup gives the closest image when the exact size is absent, so the width check below
    // is what proves that the size exists.
    const int id =
        ::LookupIconIdFromDirectoryEx(reinterpret_cast<PBYTE>(group.data()), TRUE, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0);
    const std::string icon = Bytes(RT_ICON, MAKEINTRESOURCEA(id));
    ASSERT_GE(icon.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, icon.data(), sizeof header);
    EXPECT_EQ(header.biWidth, size);
    // An icon's header counts the colour rows and the mask rows together: 64 for the 32-pixel
    // image.
    EXPECT_EQ(header.biHeight, 2 * size);
    EXPECT_EQ(header.biBitCount, 32);
    const auto side = static_cast<std::size_t>(size);
    // Keeps the reads in alpha inside the data: for size 48 that is 40 + 48 * 48 * 4 = 9256 bytes.
    ASSERT_GE(icon.size(), sizeof header + side * side * 4);
    // A round dial: the corners are transparent, the centre is not.
    const auto alpha = [&](int x, int y) {
      // Rows are stored last first, four bytes a pixel with alpha as the fourth. For size 16,
      // pixel (0, 0) is in row 15, its alpha at 40 + 240 * 4 + 3 = 1003.
      const std::size_t row = static_cast<std::size_t>(size - 1 - y);  // bottom-up
      return static_cast<unsigned char>(icon[sizeof header + (row * side + static_cast<std::size_t>(x)) * 4 + 3]);
    };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(size - 1, size - 1), 0);
    EXPECT_EQ(alpha(size / 2, size / 2), 255);

    HICON handle =
        static_cast<HICON>(::LoadImageA(module, MAKEINTRESOURCEA(128), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    EXPECT_NE(handle, nullptr);
    if (handle != nullptr) ::DestroyIcon(handle);
  }
}

TEST_F(ResourcesTest, OneManifestAskingForCommonControls6PerMonitorDpiAndNoElevation) {
  // Stays 0 if there is no manifest at all, which fails the check as two would.
  int manifests = 0;
  ::EnumResourceNamesA(module, RT_MANIFEST, CountName, reinterpret_cast<LONG_PTR>(&manifests));
  EXPECT_EQ(manifests, 1);
  const std::string manifest = Bytes(RT_MANIFEST, MAKEINTRESOURCEA(1));
  ASSERT_FALSE(manifest.empty());
  for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "level=\"asInvoker\"",
                           ">PerMonitorV2, PerMonitor<", ">true/pm<"}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

TEST_F(ResourcesTest, VersionIsTheProjectVersion) {
  const std::string path = ProgramPath();
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  // Both pointers that VerQueryValueA hands out below point into this buffer, so it must outlive
  // them.
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  // Two 16-bit numbers share each DWORD: version 1.2.3 gives 0x00010002 here and 0x00030000 in the
  // low half.
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>((GAUGEFIT_VERSION_MAJOR << 16) | GAUGEFIT_VERSION_MINOR));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(GAUGEFIT_VERSION_PATCH << 16));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  char* text = nullptr;
  ASSERT_TRUE(::VerQueryValueA(info.data(), "\\StringFileInfo\\040904B0\\ProductVersion",
                               reinterpret_cast<void**>(&text), &length));
  EXPECT_STREQ(text, GAUGEFIT_VERSION);
}

}  // namespace
