// One large block of memory for a table that is written record by record,
// such as the aircraft table: allocated uninitialised, its pages given by the
// system as they are first written.
#pragma once

#include <cstddef>

// A block of `bytes` bytes, or std::bad_alloc. A block of a huge page or
// more lies on huge-page boundaries and, where the system offers it, is
// marked for huge pages: first writing a large table then costs a few page
// faults instead of thousands.
void* AllocateLargeBlock(std::size_t bytes);
// Frees a block of AllocateLargeBlock (null is ignored).
void FreeLargeBlock(void* block);
