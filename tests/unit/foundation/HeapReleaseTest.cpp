#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/process/HeapRelease.hpp"

using namespace quova;

namespace {
// Blocks are handed out through this, so that the compiler keeps every allocation the test makes.
void* volatile heapReleaseSink = nullptr;

void* heapReleaseTouched(std::size_t bytes) {
  void* block = std::malloc(bytes);
  std::memset(block, 1, bytes);
  heapReleaseSink = block;
  return block;
}
}  // namespace

// Large blocks of growing and shrinking sizes, as a document's reads and the engine's messages come:
// each has a mapping of its own that goes back to the system when it is freed, the later ones as well
// as the first (left to itself, the allocator keeps a block smaller than one freed before in the heap).
TEST(HeapRelease, EveryLargeBlockGoesBackToTheSystemWhenFreed) {
  ASSERT_TRUE(HeapRelease::keepBoundsFixed());
  const std::size_t sizes[] = {1 << 20, 8 << 20, 1 << 20, 256 << 10, 4 << 20, HeapRelease::kLargeBlockBytes + 4096};
  for (std::size_t bytes : sizes) {
    const std::size_t before = mallinfo2().hblkhd;
    void* block = heapReleaseTouched(bytes);
    EXPECT_GE(mallinfo2().hblkhd, before + bytes) << bytes << " bytes are not in a mapping of their own";
    std::free(block);
    EXPECT_EQ(mallinfo2().hblkhd, before) << bytes << " bytes were not given back";
  }
}

// Many small blocks freed after a large one went: the heap's free top is given back, not kept for
// blocks to come.
TEST(HeapRelease, TheHeapsFreeTopIsGivenBackAfterALargeBlockWent) {
  ASSERT_TRUE(HeapRelease::keepBoundsFixed());
  std::free(heapReleaseTouched(16 << 20));
  std::vector<void*> blocks;
  blocks.reserve(256);
  const std::size_t before = mallinfo2().arena;
  for (int i = 0; i < 256; ++i) blocks.push_back(heapReleaseTouched(64 << 10));
  EXPECT_GE(mallinfo2().arena, before + (16 << 20) - (1 << 20));
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
  EXPECT_LE(mallinfo2().arena, before + HeapRelease::kLargeBlockBytes * 2);
}
