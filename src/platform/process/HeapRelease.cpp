#include "platform/process/HeapRelease.hpp"

#include <malloc.h>

namespace quova::HeapRelease {

bool keepBoundsFixed() {
  // Setting either bound explicitly stops the allocator from moving both.
  const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes)) == 1;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kLargeBlockBytes)) == 1;
  return mapped && trimmed;
}

}  // namespace quova::HeapRelease
