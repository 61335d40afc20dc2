// Text of any bytes made printable for reports and failure messages: bytes
// outside printable ASCII, and the backslash, become \xHH.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string EscapedBytes(std::string_view s) {
  std::string out;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7f || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}
