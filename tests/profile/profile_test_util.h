// Small helpers shared by the profile tests.
#pragma once

#include <string>

// The bytes of a UTF-16 file with its byte-order mark.
inline std::string Utf16File(const std::u16string& text, bool bigEndian) {
  std::string out;
  const auto put = [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8);
    const char lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  put(u'\xFEFF');
  for (char16_t u : text) put(u);
  return out;
}
