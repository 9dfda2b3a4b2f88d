#pragma once
// Reading a list at an index that may be stale (a sheet, a row, a selection): the element, or nothing
// when the index is negative or not below the list's count.
#include <cstdint>
#include <vector>

namespace quova {

template <class T>
const T* safeAt(const std::vector<T>& list, std::int64_t index) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

template <class T>
T* safeAt(std::vector<T>& list, std::int64_t index) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

}  // namespace quova
