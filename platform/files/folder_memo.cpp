#include "platform/files/folder_memo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "platform/files/folder_memo_linux.h"

namespace {

struct KeptListing {
  std::string folder;
  std::string names;
  std::uint64_t lastUse = 0;  // 0: the slot is free
};

struct Memo {
  int depth = 0;
  std::uint64_t clock = 0;
  std::array<KeptListing, 4> listings;
};

// Counts the writes and copies through this layer, on every thread: a
// search's listing from before one of them may miss what it made.
std::atomic<std::uint64_t> g_writes{0};

// The listing an open wildcard search took of its whole folder.
struct SearchListing {
  const void* search;
  std::string folder;        // as the search resolved it, ending in '/'
  const std::string* names;  // the search's own, unchanged while it is open
  std::uint64_t writes;      // g_writes before the search read its folder
};

std::mutex& SearchListingsLock() {
  static std::mutex lock;
  return lock;
}

std::vector<SearchListing>& SearchListings() {
  static std::vector<SearchListing> listings;
  return listings;
}

// `folder` without its trailing "./" components: "/a/b/./" names the same
// folder as "/a/b/".
std::string WithoutTrailingDots(const std::string& folder) {
  std::size_t length = folder.size();
  while (length >= 3 && folder.compare(length - 3, 3, "/./") == 0) length -= 2;
  return folder.substr(0, length);
}

void DropKeptListings(Memo& memo) {
  for (KeptListing& l : memo.listings) {
    l.lastUse = 0;
    std::string().swap(l.names);
  }
}

Memo& ThisThreadMemo() {
  thread_local Memo memo;
  return memo;
}

}  // namespace

void BeginFolderListingMemo() { ++ThisThreadMemo().depth; }

void EndFolderListingMemo() {
  Memo& memo = ThisThreadMemo();
  if (memo.depth == 0 || --memo.depth > 0) return;
  DropKeptListings(memo);
}

void ForgetFolderListings() {
  g_writes.fetch_add(1, std::memory_order_acq_rel);
  DropKeptListings(ThisThreadMemo());
}

const std::string* KeptFolderNames(std::string_view folder) {
  Memo& memo = ThisThreadMemo();
  if (memo.depth == 0) return nullptr;
  for (KeptListing& l : memo.listings) {
    if (l.lastUse != 0 && l.folder == folder) {
      l.lastUse = ++memo.clock;
      return &l.names;
    }
  }
  return nullptr;
}

void KeepFolderNames(const std::string& folder, std::string names) {
  Memo& memo = ThisThreadMemo();
  if (memo.depth == 0 || folder.empty() || folder.back() != '/') return;
  KeptListing* slot = &memo.listings[0];
  for (KeptListing& l : memo.listings) {
    if (l.lastUse < slot->lastUse) slot = &l;
  }
  slot->folder = folder;
  slot->names = std::move(names);
  slot->lastUse = ++memo.clock;
}

std::size_t KeptFolderPrefix(std::string_view path) {
  const Memo& memo = ThisThreadMemo();
  if (memo.depth == 0) return 0;
  std::size_t best = 0;
  for (const KeptListing& l : memo.listings) {
    const std::size_t length = l.folder.size();
    if (l.lastUse != 0 && length > best && length < path.size() && path.compare(0, length, l.folder) == 0) {
      best = length;
    }
  }
  return best;
}

std::uint64_t WritesSoFar() { return g_writes.load(std::memory_order_acquire); }

void ShareSearchListing(const void* search, const std::string& folder, const std::string* names,
                        std::uint64_t writesBefore) {
  // A relative folder could name another one once the working folder changes.
  if (folder.empty() || folder.front() != '/' || folder.back() != '/') return;
  try {
    SearchListing listing{search, folder, names, writesBefore};
    const std::lock_guard<std::mutex> held(SearchListingsLock());
    SearchListings().push_back(std::move(listing));
  } catch (const std::bad_alloc&) {
    // Not shared: a look-up in the folder lists it itself.
  }
}

void WithdrawSearchListing(const void* search) {
  const std::lock_guard<std::mutex> held(SearchListingsLock());
  std::vector<SearchListing>& listings = SearchListings();
  listings.erase(
      std::remove_if(listings.begin(), listings.end(), [search](const SearchListing& l) { return l.search == search; }),
      listings.end());
}

const std::string* KeepSearchListing(const std::string& folder) {
  Memo& memo = ThisThreadMemo();
  if (memo.depth == 0) return nullptr;
  const std::string same = WithoutTrailingDots(folder);
  std::string names;
  {
    const std::lock_guard<std::mutex> held(SearchListingsLock());
    const std::vector<SearchListing>& listings = SearchListings();
    const auto it =
        std::find_if(listings.begin(), listings.end(), [&same](const SearchListing& l) { return l.folder == same; });
    if (it == listings.end() || it->writes != WritesSoFar()) return nullptr;
    names = *it->names;
  }
  KeepFolderNames(folder, std::move(names));
  return KeptFolderNames(folder);
}
