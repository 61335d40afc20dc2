// How the framework shows 8-bit texts: bytes that form valid UTF-8 are read
// as UTF-8, any other bytes as Windows-1252 (the code page that older
// aircraft files were written in). The bytes themselves are kept by the
// controls; only what is shown is decoded.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

namespace mfc {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const char* bytes, std::size_t size);

// Every byte of Windows-1252 as one character. The five bytes that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control
// characters of the same value, as the platform's own conversion does.
QString DecodeWindows1252(const char* bytes, std::size_t size);

// UTF-8 when valid, else Windows-1252.
QString DecodeForDisplay(const char* bytes, std::size_t size);
inline QString DecodeForDisplay(const QByteArray& bytes) {
  return DecodeForDisplay(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The key under which texts compare without regard to case: the decoded
// text, case-folded (letters beyond ASCII included).
QString CaseKey(const QByteArray& bytes);

// Appends to `key` the code units of CaseKey(bytes), each written as UTF-8
// writes a value of its size (one byte below 0x80, two below 0x800, else
// three). The bytes of two keys compare (as unsigned bytes, then by length)
// exactly as the two case-folded texts compare by their code units, and are
// equal exactly when the texts are. A text of ASCII bytes alone (the usual
// case) is folded here directly: A-Z to a-z, every other byte as it is,
// which is what decoding and case folding give for it.
void AppendCaseKey(const char* bytes, std::size_t size, std::string* key);

}  // namespace mfc
