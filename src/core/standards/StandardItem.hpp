#pragma once
// The eleven items of a firm standard. Each item's key is its entry in the standard's dictionary; the
// items are listed in one fixed order, under six group titles.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quova {

enum class StandardItem {
  toolStyles,
  hotColours,
  subjects,
  statuses,
  scale,
  measureFormats,
  author,
  headers,
  stamps,
  legends,
  toolSets,
};

namespace StandardItems {

// All eleven, in order.
const std::vector<StandardItem>& all();
// The item's key ("toolStyles", "hotColours" ...).
std::string_view key(StandardItem item);
// The item with exactly this key (case matters); none for any other text.
std::optional<StandardItem> fromKey(std::string_view key);
// The item's title ("Tool styles", "Hot colours", "Subject values" ...).
std::string_view title(StandardItem item);
// The six group titles with their items, in order.
const std::vector<std::pair<std::string_view, std::vector<StandardItem>>>& groups();

}  // namespace StandardItems

}  // namespace quova
