// Keys and values written into the machine registry of the (throwaway) Wine
// prefix the Windows tests run in, in the 32-bit or the 64-bit view, and
// removed again when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"

enum class RegView { k32, k64 };

class MachineRegistry {
 public:
  MachineRegistry() = default;
  ~MachineRegistry() {
    for (const auto& [key, view] : m_made) Delete(key, view);
  }
  MachineRegistry(const MachineRegistry&) = delete;
  MachineRegistry& operator=(const MachineRegistry&) = delete;

  // Sets value `name` of `key` (created as needed) to `data` of `type`.
  void Set(RegView view, const std::string& key, const std::string& name, const std::string& data,
           DWORD type = REG_SZ) {
    HKEY h = nullptr;
    const LONG status = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | Flag(view),
                                          nullptr, &h, nullptr);
    ASSERT_EQ(status, ERROR_SUCCESS) << key;
    EXPECT_EQ(::RegSetValueExA(h, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                               static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    ::RegCloseKey(h);
    m_made.emplace_back(key, view);
  }
  // A string value stored with its terminator, as installers write them.
  void SetString(RegView view, const std::string& key, const std::string& name, const std::string& text) {
    Set(view, key, name, std::string(text.c_str(), text.size() + 1));
  }

  static void Delete(const std::string& key, RegView view) {
    ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), Flag(view), 0);
  }

 private:
  static REGSAM Flag(RegView view) { return view == RegView::k32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }
  std::vector<std::pair<std::string, RegView>> m_made;
};
