// SHGetValueA on Windows against values the test writes into the machine
// registry of the Wine prefix, in both views.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/shell/shell.h"
#include "tests/shell/win32/machine_registry.h"

namespace {

const char* const kKey = "Software\\GaugefitTest\\Sim";

struct Read {
  LONG status;
  DWORD type;
  DWORD size;
  std::string text;
};

Read ReadValue(const char* name, DWORD bufferSize = 260) {
  std::string buffer(bufferSize, '#');
  Read r{0, 0, bufferSize, {}};
  r.status = SHGetValueA(HKEY_LOCAL_MACHINE, kKey, name, &r.type, buffer.data(), &r.size);
  r.text = buffer.c_str();
  return r;
}

TEST(RegistryWin, The32BitViewComesFirstThenThePlainOne) {
  MachineRegistry reg;
  reg.SetString(RegView::k64, kKey, "Path", "C:\\Plain");
  Read r = ReadValue("Path");
  ASSERT_EQ(r.status, ERROR_SUCCESS);
  EXPECT_EQ(r.text, "C:\\Plain");
  EXPECT_EQ(r.type, static_cast<DWORD>(REG_SZ));

  reg.SetString(RegView::k32, kKey, "Path", "C:\\Program Files (x86)\\Sim\\");
  r = ReadValue("Path");
  ASSERT_EQ(r.status, ERROR_SUCCESS);
  EXPECT_EQ(r.text, "C:\\Program Files (x86)\\Sim\\");
  EXPECT_EQ(r.size, std::strlen("C:\\Program Files (x86)\\Sim\\") + 1);

  // A value the 32-bit key lacks is looked up in the plain view.
  reg.SetString(RegView::k64, kKey, "OnlyPlain", "D:\\Sim");
  EXPECT_EQ(ReadValue("OnlyPlain").text, "D:\\Sim");
  EXPECT_EQ(ReadValue("Other").status, ERROR_FILE_NOT_FOUND);
}

TEST(RegistryWin, SizesTypesAndMissingValues) {
  MachineRegistry reg;
  reg.SetString(RegView::k32, kKey, "Text", "abcdef");
  reg.Set(RegView::k32, kKey, "NoTerminator", "xyz");
  reg.Set(RegView::k32, kKey, "Expand", std::string("%ProgramFiles%\\Sim", 19), REG_EXPAND_SZ);
  reg.Set(RegView::k32, kKey, "Number", std::string("\x01\x00\x00\x00", 4), REG_DWORD);
  reg.Set(RegView::k32, kKey, "Multi", std::string("C:\\a\0b\0", 7), REG_MULTI_SZ);
  reg.Set(RegView::k32, kKey, "BinaryNoTerminator", "C:\\bin", REG_BINARY);
  reg.SetString(RegView::k32, kKey, "", "default");

  Read r = ReadValue("Text", 6);  // one byte short of the terminator
  EXPECT_EQ(r.status, ERROR_MORE_DATA);
  EXPECT_EQ(r.size, 7u);
  EXPECT_EQ(r.text, "######") << "the buffer is left untouched";
  r = ReadValue("Text", 7);
  EXPECT_EQ(r.status, ERROR_SUCCESS);
  EXPECT_EQ(r.text, "abcdef");

  r = ReadValue("NoTerminator");
  EXPECT_EQ(r.status, ERROR_SUCCESS);
  EXPECT_EQ(r.text, "xyz");
  EXPECT_EQ(r.size, 4u);

  r = ReadValue("Expand");
  EXPECT_EQ(r.status, ERROR_SUCCESS);
  EXPECT_EQ(r.type, static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(r.text, "%ProgramFiles%\\Sim");

  // Other types' data is returned too, as the system's function returns it;
  // text ends at its first terminator, or with the data.
  r = ReadValue("Number");
  EXPECT_EQ(r.status, ERROR_SUCCESS);
  EXPECT_EQ(r.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(r.size, 4u);
  EXPECT_EQ(r.text, "\x01");
  r = ReadValue("Multi");
  EXPECT_EQ(r.status, ERROR_SUCCESS);
  EXPECT_EQ(r.size, 7u);
  EXPECT_EQ(r.text, "C:\\a");
  r = ReadValue("BinaryNoTerminator");
  EXPECT_EQ(r.status, ERROR_SUCCESS);
  EXPECT_EQ(r.size, 7u);  // the six bytes and the terminator added
  EXPECT_EQ(r.text, "C:\\bin");

  EXPECT_EQ(ReadValue("").text, "default");
  EXPECT_EQ(ReadValue(nullptr).text, "default");
  EXPECT_EQ(ReadValue("Missing").status, ERROR_FILE_NOT_FOUND);

  // Only the size asked for.
  DWORD size = 0;
  EXPECT_EQ(SHGetValueA(HKEY_LOCAL_MACHINE, kKey, "Text", nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(SHGetValueA(HKEY_LOCAL_MACHINE, "Software\\GaugefitTest\\None", "Text", nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
}

TEST(RegistryWin, TheApplicationDataFolderIsTheUsersRoamingFolder) {
  char path[MAX_PATH] = "x";
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  const std::string folder = path;
  ASSERT_GT(folder.size(), 3u);
  EXPECT_EQ(folder[1], ':');
  EXPECT_NE(folder.back(), '\\');
  EXPECT_NE(::GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
