#include "platform/shell/registry_file.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/shell/shell.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

// One line of the hive: [begin, end) without its line end.
struct Line {
  const char* begin;
  const char* end;
};

// Reads the line at `pos` and moves `pos` past its line end.
Line NextLine(std::string_view text, std::size_t* pos) {
  const char* begin = text.data() + *pos;
  const char* stop = text.data() + text.size();
  const void* nl = std::memchr(begin, '\n', static_cast<std::size_t>(stop - begin));
  const char* end = nl != nullptr ? static_cast<const char*>(nl) : stop;
  *pos = static_cast<std::size_t>(end - text.data()) + (nl != nullptr ? 1 : 0);
  if (end > begin && end[-1] == '\r') --end;
  return Line{begin, end};
}

// Turns UTF-16 code units into UTF-8, pairing surrogates. A lone surrogate
// makes the text undecodable.
class Utf16ToUtf8 {
 public:
  explicit Utf16ToUtf8(std::string* out) : m_out(out) {}
  bool Unit(std::uint32_t unit) {
    if (m_high != 0) {
      if (unit < 0xDC00 || unit > 0xDFFF) return false;
      AppendUtf8(0x10000 + ((m_high - 0xD800) << 10) + (unit - 0xDC00), m_out);
      m_high = 0;
      return true;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      m_high = unit;
      return true;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    AppendUtf8(unit, m_out);
    return true;
  }
  // A byte the file holds unescaped above 0x7F: kept as it stands.
  bool RawByte(char c) {
    if (m_high != 0) return false;
    m_out->push_back(c);
    return true;
  }
  bool Done() const { return m_high == 0; }

 private:
  std::string* m_out;
  std::uint32_t m_high = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes escaped text from `*p` up to the first unescaped `close` and leaves
// `*p` just past it. False when `close` never comes or the text is not valid
// UTF-16.
bool DecodeEscaped(const char** p, const char* end, char close, std::string* out) {
  out->clear();
  Utf16ToUtf8 sink(out);
  const char* s = *p;
  while (s < end) {
    const char c = *s++;
    if (c == close) {
      *p = s;
      return sink.Done();
    }
    if (c != '\\') {
      const bool ok = static_cast<unsigned char>(c) < 0x80 ? sink.Unit(static_cast<unsigned char>(c)) : sink.RawByte(c);
      if (!ok) return false;
      continue;
    }
    if (s == end) return false;
    const char e = *s++;
    std::uint32_t unit = static_cast<unsigned char>(e);
    switch (e) {
      case 'a':
        unit = '\a';
        break;
      case 'b':
        unit = '\b';
        break;
      case 'e':
        unit = 0x1B;
        break;
      case 'f':
        unit = '\f';
        break;
      case 'n':
        unit = '\n';
        break;
      case 'r':
        unit = '\r';
        break;
      case 't':
        unit = '\t';
        break;
      case 'v':
        unit = '\v';
        break;
      case 'x': {
        int digits = 0;
        std::uint32_t v = 0;
        while (digits < 4 && s < end && HexDigit(*s) >= 0) {
          v = v * 16 + static_cast<std::uint32_t>(HexDigit(*s++));
          ++digits;
        }
        if (digits > 0) unit = v;  // "\x" without digits stands for 'x'
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          std::uint32_t v = static_cast<std::uint32_t>(e - '0');
          for (int digits = 1; digits < 3 && s < end && *s >= '0' && *s <= '7'; ++digits) {
            v = v * 8 + static_cast<std::uint32_t>(*s++ - '0');
          }
          unit = v;
        } else if (static_cast<unsigned char>(e) >= 0x80) {
          if (!sink.RawByte(e)) return false;
          continue;
        }
        break;  // any other escaped character stands for itself
    }
    if (!sink.Unit(unit)) return false;
  }
  return false;
}

bool StartsWith(const Line& line, std::string_view prefix) {
  return static_cast<std::size_t>(line.end - line.begin) >= prefix.size() &&
         std::memcmp(line.begin, prefix.data(), prefix.size()) == 0;
}

// Reads "NN,NN,..." hexadecimal bytes (blanks allowed between them) into
// `out`. False on anything else.
bool DecodeHexBytes(const char* s, const char* end, std::string* out) {
  out->clear();
  while (s < end) {
    if (*s == ' ' || *s == '\t' || *s == ',') {
      ++s;
      continue;
    }
    if (end - s < 2 || HexDigit(s[0]) < 0 || HexDigit(s[1]) < 0) return false;
    out->push_back(static_cast<char>(HexDigit(s[0]) * 16 + HexDigit(s[1])));
    s += 2;
  }
  return true;
}

// Little-endian UTF-16 bytes as UTF-8; an odd last byte is not a code unit
// and is left out, as the Windows side's ANSI read leaves it out.
bool Utf16BytesToUtf8(const std::string& bytes, std::string* out) {
  std::string text;
  Utf16ToUtf8 sink(&text);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const std::uint32_t unit = static_cast<unsigned char>(bytes[i]) |
                               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    if (!sink.Unit(unit)) return false;
  }
  if (!sink.Done()) return false;
  *out = std::move(text);
  return true;
}

// Reads a hexadecimal type number up to ')'; `*p` is left on the ')'.
std::uint32_t ReadType(const char** p, const char* end) {
  std::uint32_t type = 0;
  while (*p < end && HexDigit(**p) >= 0) type = type * 16 + static_cast<std::uint32_t>(HexDigit(*(*p)++));
  return type;
}

RegistryValue Invalid(DWORD type) {
  RegistryValue v;
  v.status = ERROR_INVALID_DATA;
  v.type = type;
  return v;
}

// Parses the data after "name=" on a value line whose continuation lines have
// been joined. Every type is read, since the program takes the data whatever
// its type: quoted text ("..." is REG_SZ, str(N):"..." type N) as UTF-8
// without the terminator the file leaves out; dword: as its four bytes, least
// significant first; hex: (REG_BINARY) and hex(N): as their bytes, except that
// the string types' bytes are UTF-16 text and come back as UTF-8.
RegistryValue ParseData(const char* s, const char* end) {
  RegistryValue v;
  const Line data{s, end};
  if (s < end && *s == '"') {
    v.type = REG_SZ;
  } else if (StartsWith(data, "str(")) {
    const char* q = s + 4;
    v.type = ReadType(&q, end);
    if (q + 1 >= end || q[0] != ')' || q[1] != ':') return Invalid(v.type);
    s = q + 2;
  } else if (StartsWith(data, "dword:")) {
    v.type = REG_DWORD;
    const char* q = s + 6;
    if (end - q != 8) return Invalid(v.type);
    std::string bytes;
    if (!DecodeHexBytes(q, end, &bytes)) return Invalid(v.type);
    v.text.assign(bytes.rbegin(), bytes.rend());
    return v;
  } else if (StartsWith(data, "hex:") || StartsWith(data, "hex(")) {
    const char* q = s + 3;
    v.type = REG_BINARY;
    if (*q == '(') {
      ++q;
      v.type = ReadType(&q, end);
      if (q >= end || *q != ')') return Invalid(v.type);
      ++q;
    }
    if (q >= end || *q != ':') return Invalid(v.type);
    std::string bytes;
    if (!DecodeHexBytes(q + 1, end, &bytes)) return Invalid(v.type);
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ) {
      if (!Utf16BytesToUtf8(bytes, &v.text)) return Invalid(v.type);
    } else {
      v.text = std::move(bytes);
    }
    return v;
  } else {
    return Invalid(REG_NONE);
  }
  if (s >= end || *s != '"') return Invalid(v.type);
  ++s;
  if (!DecodeEscaped(&s, end, '"', &v.text)) return Invalid(v.type);
  v.quoted = true;
  return v;
}

// Scans the values of the section whose first value line starts at `pos`.
// Sets *found when the value exists.
RegistryValue FindInSection(std::string_view hive, std::size_t pos, std::string_view valueName, bool* found) {
  *found = false;
  std::string name;
  while (pos < hive.size()) {
    const Line line = NextLine(hive, &pos);
    if (line.begin == line.end) continue;
    if (*line.begin == '[') break;  // the next section
    const char* s = line.begin;
    if (*s == '@') {
      name.clear();
      ++s;
    } else if (*s == '"') {
      ++s;
      if (!DecodeEscaped(&s, line.end, '"', &name)) continue;
    } else {
      continue;  // comments (';'), "#time=" and the like, continuation lines
    }
    if (s == line.end || *s != '=' || !EqualNoCase(name, valueName)) continue;
    ++s;
    // Join continuation lines: a line ending in '\' goes on in the next one,
    // after that line's leading blanks.
    if (line.end[-1] != '\\') {
      *found = true;
      return ParseData(s, line.end);
    }
    std::string joined(s, line.end - 1);
    while (pos < hive.size()) {
      Line more = NextLine(hive, &pos);
      while (more.begin < more.end && (*more.begin == ' ' || *more.begin == '\t')) ++more.begin;
      const bool goesOn = more.begin < more.end && more.end[-1] == '\\';
      joined.append(more.begin, goesOn ? more.end - 1 : more.end);
      if (!goesOn) break;
    }
    *found = true;
    return ParseData(joined.data(), joined.data() + joined.size());
  }
  RegistryValue missing;
  missing.status = ERROR_FILE_NOT_FOUND;
  return missing;
}

}  // namespace

RegistryValue FindRegistryValue(std::string_view hive, const std::vector<std::string>& keyPaths,
                                std::string_view valueName) {
  RegistryValue result;
  std::size_t pos = 0;
  const Line first = NextLine(hive, &pos);
  if (!StartsWith(first, kHeader)) {
    result.status = ERROR_INVALID_DATA;
    return result;
  }

  // One pass over the section headers finds where each wanted key's values
  // start (the first section of that name counts).
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> starts(keyPaths.size(), kNone);
  std::size_t left = keyPaths.size();
  std::string name;
  while (left > 0 && pos < hive.size()) {
    if (hive[pos] != '[') {
      // Jump to the next '[' that starts a line; value lines rarely hold one.
      const void* open = std::memchr(hive.data() + pos, '[', hive.size() - pos);
      if (open == nullptr) break;
      pos = static_cast<std::size_t>(static_cast<const char*>(open) - hive.data());
      if (hive[pos - 1] != '\n') ++pos;
      continue;
    }
    const Line header = NextLine(hive, &pos);
    const char* s = header.begin + 1;
    if (!DecodeEscaped(&s, header.end, ']', &name)) continue;
    for (std::size_t i = 0; i < keyPaths.size(); ++i) {
      if (starts[i] == kNone && EqualNoCase(name, keyPaths[i])) {
        starts[i] = pos;
        --left;
      }
    }
  }

  for (std::size_t i = 0; i < keyPaths.size(); ++i) {
    if (starts[i] == kNone) continue;
    bool found = false;
    RegistryValue v = FindInSection(hive, starts[i], valueName, &found);
    if (found) return v;
  }
  result.status = ERROR_FILE_NOT_FOUND;
  return result;
}
