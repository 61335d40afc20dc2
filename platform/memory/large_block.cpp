#include "platform/memory/large_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;  // the x86-64 and arm64 size

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes < kHugePage) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  void* block = nullptr;
  if (::posix_memalign(&block, kHugePage, bytes) != 0) throw std::bad_alloc();
  // All of it in huge pages, where the system has them: a table written
  // record by record then costs a few page faults instead of thousands. A
  // small library pays for clearing one huge page whole, a fraction of a
  // millisecond. Advice only: where huge pages are off or none is free, the
  // pages come one by one as before.
  ::madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

void FreeLargeBlock(void* block) { std::free(block); }
