#include "platform/profile/profile_text.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text.h"
#include "platform/utf8.h"

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsBlank(char c) { return IsProfileBlank(c); }

// Position of the first of the bytes `kBytes` in [from, end), or `end`.
// Searched sixteen bytes at a time where the processor allows: a load may
// reach past `end`, never past `size` (the bytes that may be read, at least
// `end`); a hit past `end` counts as none, and the last bytes before `size`
// are searched one by one.
template <char... kBytes>
inline __attribute__((always_inline)) std::size_t FindFirstOf(const char* p, std::size_t from, std::size_t end,
                                                              std::size_t size) {
#if defined(__SSE2__)
  while (from < end && size - from >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(kBytes)))), ...);
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (bits != 0) {
      const std::size_t at = from + static_cast<std::size_t>(__builtin_ctz(bits));
      return at < end ? at : end;
    }
    from += 16;
  }
  if (from >= end) return end;
#else
  (void)size;
#endif
  while (from < end && ((p[from] != kBytes) && ...)) ++from;
  return from;
}

// Position of the next CR or LF at or after `from`, or `end`.
inline std::size_t NextLineBreak(const char* p, std::size_t from, std::size_t end) {
  return FindFirstOf<'\n', '\r'>(p, from, end, end);
}

// The first byte after the line end at `e` (CRLF, LF or CR), or `e` at the end.
std::size_t AfterLineEnd(const char* p, std::size_t e, std::size_t n) {
  if (e >= n) return e;
  return (p[e] == '\r' && e + 1 < n && p[e + 1] == '\n') ? e + 2 : e + 1;
}

// The first eight bytes of a name (zero-padded), ASCII letters folded to
// lower case eight at a time: two names of the same length up to eight bytes
// are equal without regard to case exactly when their words are equal.
// `room` is how many bytes may be read at `name` (at least `length`): with
// eight of them, the word is loaded whole and cut to the name.
inline __attribute__((always_inline)) std::uint64_t FoldedWord(const char* name, std::size_t length, std::size_t room) {
  std::uint64_t w = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (room >= 8) {
    std::memcpy(&w, name, 8);
    if (length < 8) w &= (std::uint64_t{1} << (8 * length)) - 1;
  } else {
    std::memcpy(&w, name, length);
  }
#else
  (void)room;
  std::memcpy(&w, name, length < 8 ? length : 8);
#endif
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t low7 = w & ~kHigh;
  // Bit 7 of each byte: at least 'A', and above 'Z' (no carry crosses bytes).
  const std::uint64_t atLeastA = low7 + 0x3F3F3F3F3F3F3F3Full;
  const std::uint64_t aboveZ = low7 + 0x2525252525252525ull;
  const std::uint64_t upper = atLeastA & ~aboveZ & ~w & kHigh;
  return w | (upper >> 2);
}

// Appends a section. Every field is given: a value-initialised record
// would be zeroed first with a string instruction that costs more than the
// rest of the header's parse.
inline __attribute__((always_inline)) void AddSection(ProfileText* doc, std::size_t namePos, std::size_t nameLen,
                                                      std::size_t bodyPos, std::size_t bodyEnd, std::size_t insertPos,
                                                      bool insertAfterLineEnd) {
  const std::size_t room = doc->text.size() - namePos;
  doc->sections.push_back(ProfileSection{namePos, nameLen, FoldedWord(doc->text.data() + namePos, nameLen, room),
                                         bodyPos, bodyEnd, false, 0, 0, bodyPos, insertPos, insertAfterLineEnd, 0});
}

std::uint32_t Unit(const std::string& bytes, std::size_t at, bool bigEndian) {
  const auto b0 = static_cast<unsigned char>(bytes[at]);
  const auto b1 = static_cast<unsigned char>(bytes[at + 1]);
  return bigEndian ? (static_cast<std::uint32_t>(b0) << 8 | b1) : (static_cast<std::uint32_t>(b1) << 8 | b0);
}

// UTF-16 units from `from` to the last whole unit, as UTF-8.
std::string Utf16ToUtf8(const std::string& bytes, std::size_t from, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const std::size_t end = from + (bytes.size() - from) / 2 * 2;
  for (std::size_t i = from; i < end; i += 2) {
    std::uint32_t u = Unit(bytes, i, bigEndian);
    if (u >= 0xD800 && u <= 0xDBFF && i + 2 < end) {
      const std::uint32_t low = Unit(bytes, i + 2, bigEndian);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(u, &out);
  }
  return out;
}

// Decodes one UTF-8 sequence at `i` (three-byte surrogate forms allowed).
// A byte that starts no valid sequence stands for itself (Latin-1).
std::uint32_t NextCodePoint(const std::string& s, std::size_t* i) {
  const auto lead = static_cast<unsigned char>(s[*i]);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  std::uint32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, cp = lead & 0x07, min = 0x10000;
  }
  if (len != 0 && *i + len <= s.size()) {
    bool ok = true;
    for (std::size_t k = 1; k < len && ok; ++k) {
      const auto c = static_cast<unsigned char>(s[*i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = cp << 6 | (c & 0x3F);
    }
    if (ok && cp >= min && cp <= 0x10FFFF) {
      *i += len;
      return cp;
    }
  }
  *i += 1;
  return lead;
}

void AppendUnit(std::uint32_t u, bool bigEndian, std::string* out) {
  const char hi = static_cast<char>(u >> 8);
  const char lo = static_cast<char>(u & 0xFF);
  out->push_back(bigEndian ? hi : lo);
  out->push_back(bigEndian ? lo : hi);
}

std::string Utf8ToUtf16(const std::string& text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2 + 2);
  AppendUnit(0xFEFF, bigEndian, &out);
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t cp = NextCodePoint(text, &i);
    if (cp >= 0x10000) {
      AppendUnit(0xD800 + ((cp - 0x10000) >> 10), bigEndian, &out);
      AppendUnit(0xDC00 + ((cp - 0x10000) & 0x3FF), bigEndian, &out);
    } else {
      AppendUnit(cp, bigEndian, &out);
    }
  }
  return out;
}

// The secret key of the section hash, drawn once per process. Without one,
// names could be chosen offline to collide, and a file of such names would
// turn every insertion and look-up into a walk over all of them.
struct HashKey {
  std::uint64_t k0;
  std::uint64_t k1;
};

HashKey DrawHashKey() {
  try {
    std::random_device device;
    const auto draw64 = [&device] { return static_cast<std::uint64_t>(device()) << 32 | device(); };
    return HashKey{draw64(), draw64()};
  } catch (const std::exception&) {
    // No random source: the clock and this process's address layout.
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    static const int anchor = 0;
    return HashKey{now ^ 0x9E3779B97F4A7C15ull, reinterpret_cast<std::uintptr_t>(&anchor) * 0xBF58476D1CE4E5B9ull};
  }
}

const HashKey& ProcessHashKey() {
  static const HashKey key = DrawHashKey();
  return key;
}

inline std::uint64_t Rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  std::uint64_t v0, v1, v2, v3;
  void Round() {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
  }
  void Absorb(std::uint64_t m) {
    v3 ^= m;
    Round();
    v0 ^= m;
  }
};

// SipHash-1-3 keyed with the process's secret, over the bytes with bit 0x20
// set: names that ProfileNamesEqual takes as equal (ASCII letters folded)
// hash alike. A few other bytes fold together too ('@' and '`'), which costs
// at most a comparison.
std::uint64_t FoldedHash(std::string_view name) {
  constexpr std::uint64_t kFold = 0x2020202020202020ull;
  const HashKey& key = ProcessHashKey();
  SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull, key.k0 ^ 0x6c7967656e657261ull,
             key.k1 ^ 0x7465646279746573ull};
  const char* p = name.data();
  const std::size_t n = name.size();
  std::size_t i = 0;
  for (; n - i >= 8; i += 8) {
    std::uint64_t m;
    std::memcpy(&m, p + i, 8);
    s.Absorb(m | kFold);
  }
  std::uint64_t last = static_cast<std::uint64_t>(n) << 56;
  for (std::size_t k = 0; i + k < n; ++k) {
    last |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i + k]) | 0x20u) << (8 * k);
  }
  s.Absorb(last);
  s.v2 ^= 0xFF;
  s.Round();
  s.Round();
  s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

// Files of up to this many sections are searched section by section: an
// aircraft.cfg has 30 to 40 sections and is read a few sections at a time, so
// comparing names (their lengths first) costs less than hashing every name
// of every file. The bound keeps a look-up's cost bounded as well.
constexpr std::size_t kSectionsSearchedInLine = 64;

// Rebuilds doc->sectionIndex for doc->sections (left empty for a file that is
// searched section by section). Of sections with the same name only the
// first is entered: a read searches the first one only.
void IndexSections(ProfileText* doc) {
  std::vector<std::uint32_t>& index = doc->sectionIndex;
  const std::size_t count = doc->sections.size();
  if (count <= kSectionsSearchedInLine) {
    index.clear();
    return;
  }
  if (count >= UINT32_MAX / 2) throw std::length_error("too many profile sections");
  std::size_t size = 8;
  while (size < 2 * count) size *= 2;
  index.assign(size, 0);  // keeps the capacity when a cache slot is reused
  const char* p = doc->text.data();
  const std::size_t mask = size - 1;
  std::size_t probes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const ProfileSection& s = doc->sections[i];
    const std::string_view name(p + s.namePos, s.nameLen);
    std::size_t slot = static_cast<std::size_t>(FoldedHash(name)) & mask;
    for (;; slot = (slot + 1) & mask) {
      ++probes;
      const std::uint32_t entry = index[slot];
      if (entry == 0) {
        index[slot] = static_cast<std::uint32_t>(i + 1);
        break;
      }
      const ProfileSection& other = doc->sections[entry - 1];
      if (ProfileNamesEqual(std::string_view(p + other.namePos, other.nameLen), name)) break;  // a repeat
    }
  }
  ProfileLookupStepCounter() += probes;
}

}  // namespace

std::size_t& ProfileParseCounter() {
  thread_local std::size_t count = 0;
  return count;
}

std::atomic<std::size_t>& ProfileParseCounterOfAllThreads() {
  static std::atomic<std::size_t> count{0};
  return count;
}

std::size_t& ProfileLookupStepCounter() {
  thread_local std::size_t count = 0;
  return count;
}

bool StartsWithByteOrderMark(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) return true;
  return bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF;
}

std::string_view TrimProfileBlanks(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

void LoadProfileText(ProfileText* doc) {
  const std::string& bytes = doc->text;
  doc->oddTail.clear();
  doc->bodyStart = 0;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
    const bool bigEndian = at(0) == 0xFE;
    doc->encoding = bigEndian ? ProfileEncoding::kUtf16Be : ProfileEncoding::kUtf16Le;
    if (bytes.size() % 2 != 0) doc->oddTail = bytes.substr(bytes.size() - 1);
    doc->text = Utf16ToUtf8(bytes, 2, bigEndian);
  } else {
    const bool bom = bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF;
    doc->encoding = bom ? ProfileEncoding::kUtf8Bom : ProfileEncoding::kBytes;
    doc->bodyStart = bom ? 3 : 0;
  }
  ParseProfileText(doc);
}

std::string EncodeProfileText(const ProfileText& doc) {
  switch (doc.encoding) {
    case ProfileEncoding::kUtf16Le:
      return Utf8ToUtf16(doc.text, false) + doc.oddTail;
    case ProfileEncoding::kUtf16Be:
      return Utf8ToUtf16(doc.text, true) + doc.oddTail;
    case ProfileEncoding::kBytes:
    case ProfileEncoding::kUtf8Bom:
      break;
  }
  return doc.text;
}

void ParseProfileText(ProfileText* doc) {
  ++ProfileParseCounter();
  ProfileParseCounterOfAllThreads().fetch_add(1, std::memory_order_relaxed);
  doc->sections.clear();
  doc->keys.clear();
  doc->keyTables.clear();
  doc->lastSection = 0;
  doc->lastQuery.clear();
  const char* p = doc->text.data();
  const std::size_t n = doc->text.size();
  const std::size_t start = doc->bodyStart;

  const std::size_t firstBreak = NextLineBreak(p, start, n);
  doc->lineEnd = firstBreak < n ? std::string(p + firstBreak, AfterLineEnd(p, firstBreak, n) - firstBreak) : "\n";

  // Section headers: a '[' with only blanks before it on its line, and a ']'
  // later on that line. The last ']' closes the name; text after it is
  // ignored. A '[' line without ']' is an ordinary line of the section before.
  std::size_t from = start;
  while (from < n) {
    const void* hit = std::memchr(p + from, '[', n - from);
    if (hit == nullptr) break;
    const std::size_t open = static_cast<std::size_t>(static_cast<const char*>(hit) - p);
    std::size_t lineStart = open;
    while (lineStart > start && IsBlank(p[lineStart - 1])) --lineStart;
    if (lineStart > start && p[lineStart - 1] != '\n' && p[lineStart - 1] != '\r') {
      from = open + 1;  // a '[' inside a line
      continue;
    }
    const std::size_t e = NextLineBreak(p, open, n);
    const std::size_t next = AfterLineEnd(p, e, n);
    std::size_t close = e;
    while (close > open + 1 && p[close - 1] != ']') --close;
    if (close > open + 1) {
      std::size_t nb = open + 1;
      std::size_t ne = close - 1;
      while (nb < ne && IsBlank(p[nb])) ++nb;
      while (ne > nb && IsBlank(p[ne - 1])) --ne;
      if (const void* nul = std::memchr(p + nb, '\0', ne - nb))
        ne = static_cast<std::size_t>(static_cast<const char*>(nul) - p);
      if (doc->sections.empty()) {
        // Lines before the first header (none, maybe) are the section "".
        AddSection(doc, start, 0, start, lineStart, start, true);
      }
      if (!doc->sections.empty()) doc->sections.back().bodyEnd = lineStart;
      AddSection(doc, nb, ne - nb, next, n, next, e < n);
    }
    from = next;
  }
  if (doc->sections.empty()) {
    AddSection(doc, start, 0, start, n, start, true);
  }
  IndexSections(doc);
}

ProfileSection* FindProfileSection(ProfileText& doc, std::string_view name) {
  // Reads come key after key from one section: the section found last is
  // tried first, and the very name found last needs no comparison. It is the
  // first of its name, found by a search below.
  if (doc.lastSection != 0 && name == doc.lastQuery) return &doc.sections[doc.lastSection - 1];
  const char* p = doc.text.data();
  const std::uint64_t word = FoldedWord(name.data(), name.size(), name.size());
  const auto named = [&](const ProfileSection& s) {
    return s.nameLen == name.size() && s.nameWord == word &&
           (name.size() <= 8 || ProfileNamesEqual(std::string_view(p + s.namePos + 8, s.nameLen - 8), name.substr(8)));
  };
  std::size_t probes = 0;
  ProfileSection* found = nullptr;
  if (doc.lastSection != 0 && named(doc.sections[doc.lastSection - 1])) {
    found = &doc.sections[doc.lastSection - 1];
  } else if (doc.sectionIndex.empty()) {
    for (ProfileSection& s : doc.sections) {
      ++probes;
      if (named(s)) {
        found = &s;
        break;
      }
    }
  } else {
    const std::size_t mask = doc.sectionIndex.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(FoldedHash(name)) & mask;; slot = (slot + 1) & mask) {
      ++probes;
      const std::uint32_t entry = doc.sectionIndex[slot];
      if (entry == 0) break;
      ProfileSection& s = doc.sections[entry - 1];
      if (named(s)) {
        found = &s;
        break;
      }
    }
  }
  ProfileLookupStepCounter() += probes;
  if (found != nullptr) {
    doc.lastSection = static_cast<std::size_t>(found - doc.sections.data()) + 1;
    doc.lastQuery.assign(name.data(), name.size());
  }
  return found;
}

namespace {

// Sections of up to this many keys are searched line by line: cheaper than
// hashing their keys (a [fltsim.N] section has 10 to 30, and the scan reads
// five of them), and a look-up's cost is bounded anyway.
constexpr std::size_t kKeysSearchedInLine = 64;

std::string_view KeyName(const ProfileText& doc, const ProfileKey& k) {
  return std::string_view(doc.text.data() + k.keyPos, k.keyLen);
}

// Indexes the key lines of `section` from where its indexing stopped: to the
// end of the section, or, when `stopAt` is given, only until a key of that
// name is indexed, which is returned (else null). A section is indexed in
// part only while its keys are the last ones in doc.keys and no more than
// kKeysSearchedInLine: a section whose indexing cannot go on in place is
// indexed again from its start, to its end. So a look-up never indexes more
// lines than it passes, and doc.keys holds each key line at most twice.
const ProfileKey* IndexKeyLines(ProfileText& doc, ProfileSection& section, const std::string_view* stopAt) {
  if (section.keysIndexed) return nullptr;
  if (section.firstKey + section.keyCount != doc.keys.size()) {
    // Not begun, or keys of another section were indexed since: this one's
    // keys go after them, from its first line, and a section that had been
    // indexed in part is indexed to its end this time.
    if (section.indexedTo != section.bodyPos) stopAt = nullptr;
    section.firstKey = doc.keys.size();
    section.keyCount = 0;
    section.indexedTo = section.bodyPos;
  }
  const char* p = doc.text.data();
  const std::size_t n = section.bodyEnd;
  const std::size_t size = doc.text.size();
  for (std::size_t pos = section.indexedTo;;) {  // `pos`: where the line starts
    const ProfileKey* added = nullptr;
    // The line ends at `e` (a CR or LF, or the section's end). `eq` is its
    // first '='; `keyNul` its first NUL before that, `valueNul` after it.
    std::size_t e = FindFirstOf<'\n', '\r', '\0'>(p, pos, n, size);
    std::size_t eq = kNone;
    std::size_t keyNul = kNone;
    std::size_t valueNul = kNone;
    if (e < n && p[e] == '\0') {
      // A line with a NUL in it: read byte by byte.
      for (e = pos; e < n && p[e] != '\n' && p[e] != '\r'; ++e) {
        if (p[e] == '=') {
          if (eq == kNone) eq = e;
        } else if (p[e] == '\0') {
          std::size_t& nul = eq == kNone ? keyNul : valueNul;
          if (nul == kNone) nul = e;
        }
      }
    } else {
      const std::size_t at = FindFirstOf<'='>(p, pos, e, size);
      if (at < e) eq = at;
    }
    const std::size_t next = AfterLineEnd(p, e, size);
    if (eq != kNone) {
      std::size_t b = pos;
      std::size_t t = e;
      while (b < t && IsBlank(p[b])) ++b;
      while (t > b && IsBlank(p[t - 1])) --t;
      std::size_t ke = eq;
      while (ke > b && IsBlank(p[ke - 1])) --ke;
      std::size_t vb = eq + 1;
      while (vb < t && IsBlank(p[vb])) ++vb;
      // A NUL is no blank, so it lies inside the trimmed name or value.
      if (keyNul != kNone) ke = keyNul;
      if (valueNul != kNone) t = valueNul;
      // Filled in place: building the record elsewhere and copying it in
      // costs more than the rest of the line's parse.
      ProfileKey& k = doc.keys.emplace_back();
      k.keyPos = b;
      k.keyLen = ke - b;
      k.valuePos = vb;
      k.valueLen = t - vb;
      ++section.keyCount;
      // ";key=value" lines are comments to the listings: a new key does not
      // go after them, so comments leading into the next section stay there.
      if (p[b] != ';') {
        section.insertPos = next;
        section.insertAfterLineEnd = e < size;
      }
      added = &k;
    } else {
      // A line without '=' (a banner, a stray word, an unclosed "[name") is
      // a name without a value, unless it is blank: a read that finds it
      // first gets the default, and a later key of that name is hidden.
      std::size_t b = pos;
      std::size_t t = e;
      while (b < t && IsBlank(p[b])) ++b;
      if (b < t) {
        while (IsBlank(p[t - 1])) --t;
        ProfileKey& k = doc.keys.emplace_back();
        k.keyPos = b;
        k.keyLen = (keyNul != kNone ? keyNul : t) - b;
        k.valuePos = t;
        k.valueLen = kProfileNoValue;
        ++section.keyCount;
        added = &k;
      }
    }
    const bool last = e >= n;
    // Past kKeysSearchedInLine keys the section is indexed whole (and then
    // hashed): keys indexed in part are searched one by one.
    if (section.keyCount > kKeysSearchedInLine) stopAt = nullptr;
    if (added != nullptr && stopAt != nullptr) {
      ++ProfileLookupStepCounter();
      if (ProfileNamesEqual(KeyName(doc, *added), *stopAt)) {
        section.indexedTo = next;
        section.keysIndexed = last;
        return added;
      }
    }
    if (last) break;
    pos = next;
  }
  section.keysIndexed = true;
  return nullptr;
}

}  // namespace

void IndexProfileKeys(ProfileText& doc, ProfileSection& section) { IndexKeyLines(doc, section, nullptr); }

namespace {

// Builds the key hash index of an indexed section. Of keys with the same name
// only the first is entered: a read finds the first one.
void HashSectionKeys(ProfileText& doc, ProfileSection& section) {
  if (doc.keys.size() >= UINT32_MAX) throw std::length_error("too many profile keys");
  std::size_t size = 8;
  while (size < 2 * section.keyCount) size *= 2;
  std::vector<std::uint32_t> table(size, 0);
  const std::size_t mask = size - 1;
  std::size_t steps = 0;
  for (std::size_t i = section.firstKey; i < section.firstKey + section.keyCount; ++i) {
    const std::string_view name = KeyName(doc, doc.keys[i]);
    for (std::size_t slot = static_cast<std::size_t>(FoldedHash(name)) & mask;; slot = (slot + 1) & mask) {
      ++steps;
      const std::uint32_t entry = table[slot];
      if (entry == 0) {
        table[slot] = static_cast<std::uint32_t>(i + 1);
        break;
      }
      if (ProfileNamesEqual(KeyName(doc, doc.keys[entry - 1]), name)) break;  // a repeat
    }
  }
  ProfileLookupStepCounter() += steps;
  doc.keyTables.push_back(std::move(table));
  section.keyTable = doc.keyTables.size();
}

// The first of the keys indexed so far named `name`, or null; `steps` counts
// the keys compared.
const ProfileKey* SearchIndexedKeys(const ProfileText& doc, const ProfileSection& section, std::string_view name,
                                    std::size_t& steps) {
  for (std::size_t i = section.firstKey; i < section.firstKey + section.keyCount; ++i) {
    ++steps;
    if (ProfileNamesEqual(KeyName(doc, doc.keys[i]), name)) return &doc.keys[i];
  }
  return nullptr;
}

}  // namespace

const ProfileKey* FindProfileKey(ProfileText& doc, ProfileSection& section, std::string_view name) {
  std::size_t steps = 0;
  if (!section.keysIndexed) {
    // A section indexed in part holds a few dozen keys at most. When none
    // of them has the name, the lines after them are indexed up to the
    // first that has it; a section indexed to its end is searched below.
    const ProfileKey* found = SearchIndexedKeys(doc, section, name, steps);
    ProfileLookupStepCounter() += steps;
    if (found != nullptr) return found;
    found = IndexKeyLines(doc, section, &name);
    if (found != nullptr) return found;
    steps = 0;
  }
  const ProfileKey* found = nullptr;
  if (section.keyCount <= kKeysSearchedInLine) {
    found = SearchIndexedKeys(doc, section, name, steps);
  } else {
    if (section.keyTable == 0) HashSectionKeys(doc, section);
    const std::vector<std::uint32_t>& table = doc.keyTables[section.keyTable - 1];
    const std::size_t mask = table.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(FoldedHash(name)) & mask;; slot = (slot + 1) & mask) {
      ++steps;
      const std::uint32_t entry = table[slot];
      if (entry == 0) break;
      if (ProfileNamesEqual(KeyName(doc, doc.keys[entry - 1]), name)) {
        found = &doc.keys[entry - 1];
        break;
      }
    }
  }
  ProfileLookupStepCounter() += steps;
  return found;
}

std::string_view ProfileValue(const ProfileText& doc, const ProfileKey& key) {
  if (!HasProfileValue(key)) return {};
  std::string_view v(doc.text.data() + key.valuePos, key.valueLen);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return v;
}
