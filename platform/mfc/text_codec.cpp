/*
 * Decides for each text whether its bytes are shown as UTF-8 or Windows-1252, and builds the key
 * for comparison without case from that choice. The validity test covers the whole text, so a
 * single malformed sequence makes every byte read as Windows-1252. The key builder folds ASCII in
 * place and turns to the decoder and Qt's case folding once it meets a byte of 0x80 or above. No
 * state is kept between calls.
 */
#include "platform/mfc/text_codec.h"

namespace mfc {

bool IsValidUtf8(const char* bytes, std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  while (i < size) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // no overlong forms
      if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;   // no overlong forms
      if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;  // a continuation byte, C0, C1 or F5..FF as a lead byte
    }
    // i < size holds here, so the subtraction cannot wrap. A sequence cut off by the end fails: E2
    // 82 alone leaves 2 bytes where 3 are needed.
    if (size - i < length) return false;
    if (p[i + 1] < low || p[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

QString DecodeWindows1252(const char* bytes, std::size_t size) {
  // 0x80..0x9F; everything else maps to the code point of the same value.
  static const char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
  };
  QString text;
  text.reserve(static_cast<qsizetype>(size));
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Byte 0x80 takes kHigh[0], U+20AC, while 0xE9 lies outside the table and stays U+00E9.
    text.append(QChar(c >= 0x80 && c <= 0x9F ? kHigh[c - 0x80] : static_cast<char16_t>(c)));
  }
  return text;
}

QString DecodeForDisplay(const char* bytes, std::size_t size) {
  if (IsValidUtf8(bytes, size)) return QString::fromUtf8(bytes, static_cast<qsizetype>(size));
  return DecodeWindows1252(bytes, size);
}

QString CaseKey(const QByteArray& bytes) { return DecodeForDisplay(bytes).toCaseFolded(); }

void AppendCaseKey(const char* bytes, std::size_t size, std::string* key) {
  const std::size_t start = key->size();
  key->resize(start + size);
  // Taken after the resize, which may move the buffer.
  char* out = key->data() + start;
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      // Beyond ASCII: the decoding and the folding of the general rule.
      key->resize(start);
      const QString folded = CaseKey(QByteArray::fromRawData(bytes, static_cast<qsizetype>(size)));
      // Each half of a surrogate pair is written on its own as three bytes, which keeps the byte
      // order equal to the code unit order: D83D DE00 becomes ED A0 BD ED B8 80.
      for (const QChar unit : folded) {
        const char16_t u = unit.unicode();
        if (u < 0x80) {
          key->push_back(static_cast<char>(u));
        } else if (u < 0x800) {
          key->push_back(static_cast<char>(0xC0 | (u >> 6)));
          key->push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
          key->push_back(static_cast<char>(0xE0 | (u >> 12)));
          key->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
          key->push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
      }
      return;
    }
    out[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
}

}  // namespace mfc
