#include "platform/memory/large_block.h"

#include <cstdlib>
#include <new>

// Large pages need a privilege that a desktop program does not hold: the
// block comes from the heap.
void* AllocateLargeBlock(std::size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void FreeLargeBlock(void* block) { std::free(block); }
