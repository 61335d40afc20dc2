// The list items' byte keys and search against the plain rule they stand
// for: each text decoded and case-folded into a QString, ordered by
// QString's operator<, equal by its ==.
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/list_items.h"
#include "platform/mfc/text_codec.h"

namespace {

// Texts whose keys are easy to get wrong: letter case, the same letter in
// UTF-8 and in Windows-1252, letters that fold onto ASCII, bytes just below
// and above ASCII, characters beyond the surrogates' code units, the empty
// text.
const char* const kTrickyTexts[] = {
    "",
    "aero",
    "Aero",
    "AERO",
    "Aero ",
    "Aerostar",
    "\xC9quipe",      // Windows-1252 É
    "\xE9QUIPE",      // Windows-1252 é
    "\xC3\x89quipe",  // UTF-8 É
    "\xC3\xA9quipe",  // UTF-8 é
    "Equipe",         // no accent: another text
    "_x",             // '_' lies between 'Z' and 'a'
    "Zulu",
    "{",             // just after 'z'
    "~",             // the last printable ASCII byte
    "\x7F",          // the last ASCII byte
    "\x01",          // the first byte of a text
    "\xA0",          // Windows-1252 no-break space: the first byte past ASCII
    "\xC2\xA0",      // the same in UTF-8
    "\x80",          // Windows-1252 euro sign, U+20AC
    "\xE2\x82\xAC",  // the same in UTF-8
    "\x81",          // undefined in Windows-1252: U+0081
    "\x9F",          // Windows-1252 Y with diaeresis, U+0178, folds to U+00FF
    "\xFF",          // U+00FF
    "k",             // Kelvin sign below folds onto it
    "\xE2\x84\xAA",  // U+212A KELVIN SIGN
    "s",             // long s below folds onto it
    "\xC5\xBF",      // U+017F LATIN SMALL LETTER LONG S
    "Stra\xC3\x9F"
    "e",  // sharp s
    "STRASSE",
    "\xEF\xBC\xA1",      // U+FF21 FULLWIDTH A: a code unit above the surrogates
    "\xF0\x9F\x98\x80",  // U+1F600: a surrogate pair, whose units sort below U+FF21
    "\xEF\xBF\xBD",      // U+FFFD
    "\xDF\xBF",          // U+07FF, the last code unit written in two bytes
    "\xE0\xA0\x80",      // U+0800, the first written in three
    "\xE0\xB8\x81",      // U+0E01
    "Rivi\xE8re",        // Windows-1252
    "RIVI\xC3\x88RE",    // UTF-8
    "10",
    "9",
};

QString Key(const std::string& text) { return mfc::CaseKey(QByteArray::fromStdString(text)); }

std::string FastKey(const std::string& text) {
  std::string key = "prefix kept: ";
  const std::size_t start = key.size();
  mfc::AppendCaseKey(text.data(), text.size(), &key);
  EXPECT_EQ(key.substr(0, start), "prefix kept: ");
  return key.substr(start);
}

// The plain rule: a list of texts, each new text after those whose key is
// smaller or equal; a search finds the first of a run of equal keys, or the
// item after `startAfter` when that lies in the run; an unsorted list is
// searched from after `startAfter` round to it.
struct PlainList {
  bool sorted;
  std::vector<std::string> texts;

  int Place(const std::string& text) const {
    if (!sorted) return static_cast<int>(texts.size());
    const auto at = std::upper_bound(texts.begin(), texts.end(), text,
                                     [](const std::string& a, const std::string& b) { return Key(a) < Key(b); });
    return static_cast<int>(at - texts.begin());
  }
  int Add(const std::string& text) {
    const int index = Place(text);
    texts.insert(texts.begin() + index, text);
    return index;
  }
  int Find(int startAfter, const std::string& text) const {
    const int count = static_cast<int>(texts.size());
    if (count == 0) return -1;
    const int start = (startAfter < 0 || startAfter >= count - 1) ? 0 : startAfter + 1;
    std::vector<int> equal;
    for (int i = 0; i < count; ++i) {
      if (Key(texts[static_cast<std::size_t>(i)]) == Key(text)) equal.push_back(i);
    }
    if (equal.empty()) return -1;
    if (sorted) return std::find(equal.begin(), equal.end(), start) != equal.end() ? start : equal.front();
    for (int step = 0; step < count; ++step) {
      const int i = (start + step) % count;
      if (std::find(equal.begin(), equal.end(), i) != equal.end()) return i;
    }
    return -1;
  }
};

std::vector<std::string> Items(const mfc::ListItems& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.BytesAt(i).toByteArray().toStdString());
  return items;
}

}  // namespace

TEST(ListItems, ByteKeysOrderAndMatchAsTheFoldedTexts) {
  std::vector<std::string> texts(std::begin(kTrickyTexts), std::end(kTrickyTexts));
  // Every byte alone, ASCII and not, against every other.
  for (int c = 1; c < 256; ++c) texts.emplace_back(1, static_cast<char>(c));
  for (const std::string& a : texts) {
    const std::string fastA = FastKey(a);
    // The key of a text beyond ASCII is the folded text's code units, each
    // written as UTF-8 writes a value of its size.
    const QString folded = Key(a);
    std::string units;
    for (const QChar unit : folded) {
      const char16_t u = unit.unicode();
      if (u < 0x80) {
        units += static_cast<char>(u);
      } else if (u < 0x800) {
        units += {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
      } else {
        units += {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (u & 0x3F))};
      }
    }
    EXPECT_EQ(fastA, units) << a;
    for (const std::string& b : texts) {
      const std::string fastB = FastKey(b);
      EXPECT_EQ(fastA == fastB, Key(a) == Key(b)) << '"' << a << "\" vs \"" << b << '"';
      EXPECT_EQ(fastA < fastB, Key(a) < Key(b)) << '"' << a << "\" vs \"" << b << '"';
    }
  }
  // The cases the rule is there for.
  EXPECT_EQ(FastKey("\xC9quipe"), FastKey("\xC3\xA9QUIPE"));
  EXPECT_EQ(FastKey("\xE2\x84\xAA"), FastKey("K"));
  EXPECT_EQ(FastKey("\x9F"), FastKey("\xFF"));
  EXPECT_LT(FastKey("\xF0\x9F\x98\x80"), FastKey("\xEF\xBC\xA1"));
}

TEST(ListItems, AddAndFindGiveThePlainListsAnswers) {
  const std::vector<std::string> tricky(std::begin(kTrickyTexts), std::end(kTrickyTexts));
  const int n = static_cast<int>(tricky.size());
  for (const bool sorted : {true, false}) {
    // Two passes over a fixed shuffle, so that every text also meets itself
    // and its other spellings; each add follows a search, of the same text
    // (as a fill does) or of another one.
    mfc::ListItems list(sorted);
    PlainList plain{sorted, {}};
    for (int step = 0; step < 2 * n; ++step) {
      const std::string& text = tricky[static_cast<std::size_t>((step * 17) % n)];
      const std::string& asked = step % 3 == 0 ? tricky[static_cast<std::size_t>((step * 5) % n)] : text;
      for (const int startAfter : {-1, 0, 3, step / 2, step, 1000}) {
        ASSERT_EQ(list.Find(startAfter, QByteArray::fromStdString(asked)), plain.Find(startAfter, asked))
            << (sorted ? "sorted" : "unsorted") << ", step " << step << ": \"" << asked << "\" after " << startAfter;
      }
      if (step % 2 == 0) {
        ASSERT_EQ(list.PlaceFor(QByteArray::fromStdString(text)), plain.Place(text))
            << "step " << step << ": \"" << text << '"';
      }
      // Every fifth text is added twice in a row: the second goes after the first.
      for (int again = 0; again < (step % 5 == 0 ? 2 : 1); ++again) {
        ASSERT_EQ(list.Add(QByteArray::fromStdString(text)), plain.Add(text))
            << (sorted ? "sorted" : "unsorted") << ", step " << step << ": \"" << text << '"';
      }
      ASSERT_EQ(list.Count(), static_cast<int>(plain.texts.size()));
    }
    EXPECT_EQ(Items(list), plain.texts);

    // Item numbers follow the items wherever they stand.
    for (int id = 0; id < list.Count(); ++id) EXPECT_EQ(list.IdAt(list.IndexOfId(id)), id);
    EXPECT_EQ(list.IndexOfId(-1), -1);
    EXPECT_EQ(list.IndexOfId(list.Count()), -1);

    // Emptied, the list answers as an empty one and fills again from the start,
    // also with the text looked up just before.
    EXPECT_EQ(list.Find(-1, QByteArray("Aerostar!")), -1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Add(QByteArray("Aerostar!")), 0);
    list.Clear();
    EXPECT_EQ(list.Find(-1, QByteArray("aero")), -1);
    EXPECT_EQ(list.Add(QByteArray("Zulu")), 0);
    EXPECT_EQ(list.Add(QByteArray("aero")), sorted ? 0 : 1);
    EXPECT_EQ(list.Find(-1, QByteArray("ZULU")), sorted ? 1 : 0);
  }
}
