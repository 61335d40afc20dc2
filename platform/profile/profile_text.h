// The parsed form of one profile file: its text and offsets into it. A parse
// is one pass that finds the section headers (a search for '[' that skips
// most bytes); the key lines of a section are indexed as look-ups pass them,
// up to the key asked for. A scan reads the first keys of a few sections of
// files with dozens, so most key lines are never looked at. No allocation per
// line; lookups compare names in place.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

// How the file stores its text. Byte files and UTF-8 files with a byte-order
// mark are parsed as they stand; UTF-16 files are turned into UTF-8 for
// parsing and turned back when written.
enum class ProfileEncoding { kBytes, kUtf8Bom, kUtf16Le, kUtf16Be };

// A line "key = value" (the first '=' splits it). Offsets into the text.
// A NUL byte ends a name or a value as it ends a C string: what follows it up
// to the '=' or the line end is not part of it (the blanks are trimmed
// first, the name or value is cut at the NUL after that).
struct ProfileKey {
  std::size_t keyPos;
  std::size_t keyLen;    // blanks around the name excluded
  std::size_t valuePos;  // blanks around the value excluded, quotes included
  std::size_t valueLen;  // kProfileNoValue for a line without '='
};

// A line that is not blank and has no '=' is a name without a value: a read
// that finds it first gives the default, so a later key of the same name is
// hidden. Its valuePos is the end of the name, blanks excluded.
constexpr std::size_t kProfileNoValue = static_cast<std::size_t>(-1);
inline bool HasProfileValue(const ProfileKey& key) { return key.valueLen != kProfileNoValue; }

// A section: its header "[name]" and the lines up to the next header.
// The lines before the first header form the section "" (no header), which
// every parse has, empty as it may be: it comes first, so a read of the
// section "" finds it and never a header "[]" or "[ ]" further down.
struct ProfileSection {
  std::size_t namePos;
  std::size_t nameLen;
  // The first eight bytes of the name (zero-padded) with ASCII letters
  // folded: most names that differ are told apart by this one word.
  std::uint64_t nameWord;
  std::size_t bodyPos;  // first byte after the header line
  std::size_t bodyEnd;  // first byte of the next header line, or the end
  // Set once every key line is indexed. The lines indexed so far (all, or
  // those a look-up passed) are keys[firstKey, firstKey + keyCount), and
  // indexing goes on at the line that starts at indexedTo.
  bool keysIndexed;
  std::size_t firstKey;
  std::size_t keyCount;
  std::size_t indexedTo;
  // Where a new key line goes, known once the keys are indexed: just after
  // the section's last key line (or its header when it has no key line), and
  // whether that point follows a line end.
  std::size_t insertPos;
  bool insertAfterLineEnd;
  // 1 + the index into ProfileText::keyTables of this section's key hash
  // index, once a look-up has built it; 0 before, and for sections of a few
  // keys, which are searched in line.
  std::size_t keyTable = 0;
};

struct ProfileText {
  ProfileEncoding encoding = ProfileEncoding::kBytes;
  // The file's text: the raw bytes for kBytes and kUtf8Bom (BOM included),
  // the UTF-8 form of everything after the BOM for UTF-16.
  std::string text;
  std::size_t bodyStart = 0;  // first byte after a UTF-8 BOM
  // A UTF-16 file of odd length keeps its last byte here, written back as is.
  std::string oddTail;
  // The file's first line end, used for every line added; "\n" if it has none.
  std::string lineEnd = "\n";
  std::vector<ProfileSection> sections;
  std::vector<ProfileKey> keys;  // of the sections indexed so far
  // Hash index of the sections by name (ASCII case folded), open addressing
  // with linear probing: each slot holds 1 + the index into `sections` of the
  // first section of that name, or 0 when free. Its size is a power of two
  // at least twice the number of sections, so a look-up costs the same for a
  // file of ten sections or of ten thousand. The hash is keyed with a secret
  // drawn once per process, so a file cannot be made of names that all land
  // in one slot (which would make every parse quadratic). Built by the parse
  // of a file of more than 64 sections; smaller files are searched section
  // by section, and their index stays empty.
  std::vector<std::uint32_t> sectionIndex;
  // 1 + the index into `sections` of the section the last look-up found, or
  // 0: tried first by the next look-up. Reset by every parse. `lastQuery` is
  // the name that look-up asked for, byte for byte: the same name asked
  // again is answered without comparing it.
  std::size_t lastSection = 0;
  std::string lastQuery;
  // Hash indexes of the keys of large sections (a [Window Titles] of
  // thousands of windows is read key after key), built on a section's first
  // look-up: the same scheme, each slot 1 + the index into `keys` of the
  // first key of that name. Without them, reading every key of such a
  // section would cost its number of keys squared.
  std::vector<std::vector<std::uint32_t>> keyTables;
};

// Takes doc->text as the bytes of a file: finds the encoding (UTF-16 text is
// turned into UTF-8 in place) and parses it.
void LoadProfileText(ProfileText* doc);
// (Re)parses doc->text from doc->bodyStart; encoding and oddTail stay.
void ParseProfileText(ProfileText* doc);
// The bytes to store for `doc`: its text in its own encoding.
std::string EncodeProfileText(const ProfileText& doc);

// The blanks that surround names and values: space, tab, vertical tab, form
// feed, and the byte 0x1A (Ctrl-Z, the end-of-file mark of old editors, which
// some files still carry at their end). The platform's reader takes exactly
// these as blanks.
inline bool IsProfileBlank(char c) {
  // One bit test: bits 9 (tab), 11 (vertical tab), 12 (form feed), 26
  // (Ctrl-Z) and 32 (space).
  const unsigned u = static_cast<unsigned char>(c);
  return u <= 0x20 && ((0x104001A00ull >> u) & 1u) != 0;
}
// Blanks removed at both ends.
std::string_view TrimProfileBlanks(std::string_view s);
// True when `bytes` start with a byte-order mark: a read would take them as
// UTF-16 (FF FE, FE FF) or skip them as a UTF-8 mark (EF BB BF).
bool StartsWithByteOrderMark(std::string_view bytes);
// Section and key names match without regard to ASCII letter case.
inline bool ProfileNamesEqual(std::string_view a, std::string_view b) { return EqualNoCase(a, b); }

// The first section named `name` (already trimmed), or null; found through
// the hash index.
ProfileSection* FindProfileSection(ProfileText& doc, std::string_view name);
// Indexes every key line of `section` not indexed yet.
void IndexProfileKeys(ProfileText& doc, ProfileSection& section);
// The first key named `name` (already trimmed) in `section`, or null. Key
// lines are indexed only as far as the look-up needs to pass. The pointer is
// valid until more key lines are indexed.
const ProfileKey* FindProfileKey(ProfileText& doc, ProfileSection& section, std::string_view name);
// A key's value as a read returns it: one pair of matching quotes removed;
// empty for a name without a value.
std::string_view ProfileValue(const ProfileText& doc, const ProfileKey& key);

// Number of parses this thread has made, and all threads together
// (diagnostics for tests).
std::size_t& ProfileParseCounter();
std::atomic<std::size_t>& ProfileParseCounterOfAllThreads();
// Steps taken by this thread's look-ups: index slots visited, building the
// indexes too, and key lines compared (diagnostics for tests: it shows a
// look-up's cost does not grow with the number of sections or keys).
std::size_t& ProfileLookupStepCounter();
