#include "platform/mfc/list_items.h"

#include <algorithm>
#include <climits>

#include "platform/mfc/text_codec.h"

namespace mfc {

namespace {

// Most blocks of a sorted list's order hold between half of this and this
// many items.
constexpr std::size_t kBlockSize = 512;

// FNV-1a over the key's bytes.
std::uint64_t KeyHash(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char byte : key) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The first eight bytes of a key as one number, the first byte highest, a
// shorter key filled with zeros. Two keys whose numbers differ compare as
// their numbers do; only keys with equal numbers need their bytes compared.
std::uint64_t KeyPrefix(std::string_view key) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  }
  return prefix;
}

std::string_view View(QByteArrayView bytes) {
  return std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

QByteArrayView ListItems::BytesOf(int id) const {
  const std::size_t begin = m_bytesStarts[static_cast<std::size_t>(id)];
  const std::size_t end = m_bytesStarts[static_cast<std::size_t>(id) + 1];
  return QByteArrayView(m_bytes.data() + begin, static_cast<qsizetype>(end - begin));
}

int ListItems::IdAt(int index) const {
  if (!m_sorted) return index;  // an unsorted list holds its items in the order added
  for (const std::vector<int>& block : m_order) {
    const int size = static_cast<int>(block.size());
    if (index < size) return block[static_cast<std::size_t>(index)];
    index -= size;
  }
  return -1;  // never reached for 0 <= index < m_count
}

int ListItems::IndexOfId(int id) const {
  if (id < 0 || id >= m_count) return -1;
  if (!m_sorted) return id;
  for (int i = Bound(KeyOf(id), false); i < m_count; ++i) {
    if (IdAt(i) == id) return i;
  }
  return -1;
}

int ListItems::Bound(std::string_view key, bool upper) const {
  const std::uint64_t prefix = KeyPrefix(key);
  const auto before = [&](int id) {
    const std::uint64_t otherPrefix = m_keyPrefixes[static_cast<std::size_t>(id)];
    if (otherPrefix != prefix) return otherPrefix < prefix;
    const std::string_view other = KeyOf(id);
    return upper ? !(key < other) : other < key;  // the item stays before the bound
  };
  // The first block whose last item is not before the bound holds it; no
  // block is empty.
  const auto block =
      std::partition_point(m_order.begin(), m_order.end(), [&](const std::vector<int>& b) { return before(b.back()); });
  int index = 0;
  for (auto b = m_order.begin(); b != block; ++b) index += static_cast<int>(b->size());
  if (block == m_order.end()) return index;
  return index + static_cast<int>(std::partition_point(block->begin(), block->end(), before) - block->begin());
}

void ListItems::InsertAt(int index, int id) {
  if (m_order.empty()) m_order.emplace_back();
  std::size_t b = 0;
  while (b + 1 < m_order.size() && index > static_cast<int>(m_order[b].size())) {
    index -= static_cast<int>(m_order[b].size());
    ++b;
  }
  std::vector<int>& block = m_order[b];
  block.insert(block.begin() + index, id);
  if (block.size() > kBlockSize) {
    std::vector<int> tail(block.begin() + static_cast<std::ptrdiff_t>(kBlockSize / 2), block.end());
    block.resize(kBlockSize / 2);
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(tail));
  }
}

void ListItems::LookUpKey(QByteArrayView bytes) {
  if (m_haveLookup && View(bytes) == m_lookupBytes) return;
  m_lookupBytes.assign(View(bytes));
  m_lookupKey.clear();
  AppendCaseKey(bytes.data(), static_cast<std::size_t>(bytes.size()), &m_lookupKey);
  m_haveLookup = true;
  m_lookupInsertAt = -1;
}

int ListItems::Find(int startAfter, QByteArrayView bytes) {
  LookUpKey(bytes);
  const int count = m_count;
  if (count == 0) return -1;
  const std::string_view key = m_lookupKey;
  const int start = (startAfter < 0 || startAfter >= count - 1) ? 0 : startAfter + 1;
  if (m_sorted) {
    // Equal keys stand together: [first, last).
    const int first = Bound(key, false);
    if (first == count || KeyOf(IdAt(first)) != key) {
      // Not in the list: an add of this text goes where the search ended.
      m_lookupInsertAt = first;
      m_lookupChange = m_changes;
      return -1;
    }
    if (start <= first) return first;
    return start < Bound(key, true) ? start : first;
  }
  if (m_keyHashes.count(KeyHash(key)) == 0) return -1;
  for (int step = 0; step < count; ++step) {
    const int i = (start + step) % count;
    if (KeyOf(i) == key) return i;
  }
  return -1;
}

int ListItems::PlaceFor(QByteArrayView bytes) {
  if (m_count == INT_MAX) return -1;  // item numbers and positions are ints
  LookUpKey(bytes);
  constexpr std::size_t kMaxStore = UINT32_MAX;
  if (static_cast<std::size_t>(bytes.size()) > kMaxStore - m_bytes.size() ||
      m_lookupKey.size() > kMaxStore - m_keys.size()) {
    return -1;
  }
  if (!m_sorted) return m_count;
  if (m_lookupInsertAt < 0 || m_lookupChange != m_changes) {
    m_lookupInsertAt = Bound(m_lookupKey, true);
    m_lookupChange = m_changes;
  }
  return m_lookupInsertAt;
}

int ListItems::Add(QByteArrayView bytes) {
  const int index = PlaceFor(bytes);
  if (index < 0) return -1;
  const std::string_view key = m_lookupKey;
  const int id = m_count;
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  m_keys.insert(m_keys.end(), key.begin(), key.end());
  m_bytesStarts.push_back(static_cast<std::uint32_t>(m_bytes.size()));  // PlaceFor kept both in range
  m_keyStarts.push_back(static_cast<std::uint32_t>(m_keys.size()));
  if (m_sorted) {
    m_keyPrefixes.push_back(KeyPrefix(key));
    InsertAt(index, id);
  } else {
    m_keyHashes.insert(KeyHash(key));
  }
  ++m_count;
  ++m_changes;
  return index;
}

void ListItems::Clear() {
  // The stores keep their room for the next fill; nothing is dropped item by
  // item.
  m_bytes.clear();
  m_keys.clear();
  m_bytesStarts.resize(1);
  m_keyStarts.resize(1);
  m_order.clear();
  m_keyPrefixes.clear();
  m_keyHashes.clear();
  m_count = 0;
  ++m_changes;
}

}  // namespace mfc
