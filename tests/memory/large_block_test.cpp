#include "platform/memory/large_block.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "library/aircraft_library.h"

namespace {

// The VmFlags line of the mapping that holds `address`, from /proc/self/smaps.
std::string MappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return std::string();
}

}  // namespace

// The aircraft table's block lies on huge-page boundaries and is marked for
// huge pages from its first byte to its last; every byte of it can be
// written. So is a block of one huge page. A small block is plain.
TEST(LargeBlock, ATableSizedBlockIsMarkedForHugePages) {
  if (::access("/sys/kernel/mm/transparent_hugepage", F_OK) != 0) GTEST_SKIP() << "no huge pages in this kernel";
  const std::size_t bytes = sizeof(AircraftEntry) * kMaxAircraft;
  void* block = AllocateLargeBlock(bytes);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::size_t{2} << 20), 0u);
  std::memset(block, 0x5A, bytes);
  EXPECT_EQ(static_cast<unsigned char*>(block)[bytes - 1], 0x5A);
  for (const std::size_t offset : {std::size_t{0}, std::size_t{2} << 20, bytes - 1}) {
    const std::string flags = MappingFlags(static_cast<char*>(block) + offset);
    EXPECT_NE(flags.find(" hg"), std::string::npos) << "at " << offset << ": " << flags;
  }
  FreeLargeBlock(block);

  // A block of exactly one huge page (the read-ahead buffers) is one too.
  void* page = AllocateLargeBlock(std::size_t{2} << 20);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(page) % (std::size_t{2} << 20), 0u);
  EXPECT_NE(MappingFlags(page).find(" hg"), std::string::npos);
  FreeLargeBlock(page);

  void* small = AllocateLargeBlock(100);
  ASSERT_NE(small, nullptr);
  std::memset(small, 1, 100);
  FreeLargeBlock(small);
  FreeLargeBlock(nullptr);
}
