// Byte-string helpers with the C run-time's "C locale" rules: only the ASCII
// letters A-Z and a-z are folded, every other byte is compared as it is,
// whatever locale the user runs.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#ifdef _WIN32
// The run-time library has a _stricmp of its own, whose folding follows the
// locale; this one takes its place in every file that includes this header.
#include <string.h>
#define _stricmp AsciiStricmp
#endif

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal without regard to ASCII letter case. Inline: profile and registry
// look-ups compare names all the time, and most comparisons end at the length.
inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i];
    const char y = b[i];
    if (x != y && AsciiLower(x) != AsciiLower(y)) return false;
  }
  return true;
}

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Compares two zero-terminated strings without regard to ASCII case.
// Result < 0, 0 or > 0 like strcmp, on the folded unsigned bytes.
inline int _stricmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char ca = static_cast<unsigned char>(AsciiLower(*a));
    const unsigned char cb = static_cast<unsigned char>(AsciiLower(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

// snprintf that reports whether the whole text fitted into the buffer.
// On false the buffer holds a terminated but cut text that callers must not use.
template <typename... Args>
bool FormatFits(char* buf, std::size_t size, const char* fmt, Args... args) {
  const int n = std::snprintf(buf, size, fmt, args...);
  return n >= 0 && static_cast<std::size_t>(n) < size;
}
