#include "platform/files/folder_memo.h"

#include <array>
#include <cstdint>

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

Memo& ThisThreadMemo() {
  thread_local Memo memo;
  return memo;
}

}  // namespace

void BeginFolderListingMemo() { ++ThisThreadMemo().depth; }

void EndFolderListingMemo() {
  Memo& memo = ThisThreadMemo();
  if (memo.depth == 0 || --memo.depth > 0) return;
  ForgetFolderListings();
}

void ForgetFolderListings() {
  for (KeptListing& l : ThisThreadMemo().listings) {
    l.lastUse = 0;
    std::string().swap(l.names);
  }
}

const std::string* KeptFolderNames(const std::string& folder) {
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

std::size_t KeptFolderPrefix(const std::string& path) {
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
