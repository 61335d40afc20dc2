#include "platform/memory/large_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;  // the x86-64 and arm64 size

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes <= kHugePage) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  void* block = nullptr;
  if (::posix_memalign(&block, kHugePage, bytes) != 0) throw std::bad_alloc();
  // The first huge page's worth stays in ordinary pages: a table that is
  // only partly written (a small library) gets only the pages it writes, and
  // a huge page is cleared whole. Advice only: where huge pages are off or
  // none is free, the pages come one by one as before.
  ::madvise(static_cast<char*>(block) + kHugePage, bytes - kHugePage, MADV_HUGEPAGE);
  return block;
}

void FreeLargeBlock(void* block) { std::free(block); }
