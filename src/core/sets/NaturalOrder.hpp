#pragma once
// The file manager's order of names: runs of digits compare by their value, letters without regard
// to case, so that a-1, A-2 and A-10 sort in that order.
#include <string_view>

namespace quova {

// Negative, zero or positive as `a` sorts before, with or after `b`. Names that differ only in case
// or in leading zeros compare equal.
int naturalCompare(std::string_view a, std::string_view b);

inline bool naturalLess(std::string_view a, std::string_view b) { return naturalCompare(a, b) < 0; }

}  // namespace quova
