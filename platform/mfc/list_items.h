// The items of a drop-down list and their order, without the widget: each
// item's 8-bit bytes as added and its case key, in two flat stores, and the
// list order of a sorted list in blocks of item numbers.
#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace mfc {

// A sorted list puts each new item after the items whose key is smaller or
// equal (ordinal order of the code units of the case-folded text, compared
// as the bytes of AppendCaseKey), so equal keys keep the order in which they
// were added. An unsorted list appends.
//
// The order is kept in blocks of at most a few hundred item numbers, so an
// insert moves a few hundred bytes however long the list is. Emptying the
// list drops no item one by one.
class ListItems {
 public:
  explicit ListItems(bool sorted) : m_sorted(sorted) {}

  int Count() const { return m_count; }
  // The bytes of the item at list position `index` (0 <= index < Count());
  // valid until the next Add or Clear.
  QByteArrayView BytesAt(int index) const { return BytesOf(IdAt(index)); }

  // Adds `bytes`; returns the list position of the new item, or -1 when the
  // list cannot take another item.
  int Add(QByteArrayView bytes);
  // The position that Add(bytes) would return now.
  int PlaceFor(QByteArrayView bytes);
  // List position of an item whose key equals that of `bytes`, searching
  // from the position after `startAfter` round to it (the first of a run of
  // equal keys in a sorted list, unless `startAfter` lies inside the run);
  // -1 when there is none. Remembers the look-up for the Add that usually
  // follows it.
  int Find(int startAfter, QByteArrayView bytes);
  void Clear();

  // Item numbers count the items in the order added, from 0; they stay the
  // item's until Clear.
  int IdAt(int index) const;
  int IndexOfId(int id) const;  // -1 for an unknown number

 private:
  QByteArrayView BytesOf(int id) const;
  std::string_view KeyOf(int id) const {
    const std::size_t begin = m_keyStarts[static_cast<std::size_t>(id)];
    return std::string_view(m_keys.data() + begin, m_keyStarts[static_cast<std::size_t>(id) + 1] - begin);
  }
  // List position of the first item whose key is greater than `key`
  // (upper), or not smaller than `key` (lower).
  int Bound(std::string_view key, bool upper) const;
  // Puts item number `id` at list position `index` of a sorted list.
  void InsertAt(int index, int id);
  // Makes m_lookupKey the key of `bytes`, reusing the last look-up's.
  void LookUpKey(QByteArrayView bytes);

  bool m_sorted;
  int m_count = 0;
  // Every item's bytes, and its key (AppendCaseKey), one after another in
  // the order added; item n's run starts at its start offset and ends where
  // item n + 1's starts (the last offset is the end of the store). Offsets
  // are 32 bits, so a search touches little memory; Add refuses a text that
  // would take a store past them.
  std::vector<char> m_bytes;
  std::vector<char> m_keys;
  std::vector<std::uint32_t> m_bytesStarts{0};
  std::vector<std::uint32_t> m_keyStarts{0};
  std::vector<std::vector<int>> m_order;  // list order of a sorted list, in blocks
  // The first bytes of each key of a sorted list (by item number), which
  // decide most comparisons of a search without the key itself.
  std::vector<std::uint64_t> m_keyPrefixes;
  // Hashes of the keys of an unsorted list: "not in the list" at once.
  std::unordered_set<std::uint64_t> m_keyHashes;

  // The last text looked up and its key; and where a sorted list at change
  // number m_lookupChange puts it (-1: not known).
  std::string m_lookupBytes;
  std::string m_lookupKey;
  bool m_haveLookup = false;
  int m_lookupInsertAt = -1;
  std::uint64_t m_lookupChange = 0;
  std::uint64_t m_changes = 0;  // raised by every Add and Clear
};

}  // namespace mfc
