/*
 * Ties each item to its key and title through one table, and lists the items both in order and by
 * group. key and title use the enum's value as an index into the table, while fromKey searches the
 * rows and all copies them out. The groups are a separate list, so a new item has to be added to
 * the enum, the table and a group.
 */
#include "core/standards/StandardItem.hpp"

#include <array>

namespace quova::StandardItems {

namespace {

struct ItemRow {
  StandardItem item;
  std::string_view key;
  std::string_view title;
};

// Rows must stand in the enum's order: stamps has the value 8 and so needs row 8. A row out of
// place would compile and give another item's key and title.
constexpr std::array<ItemRow, 11> itemRows{{
    {StandardItem::toolStyles, "toolStyles", "Tool styles"},
    {StandardItem::hotColours, "hotColours", "Hot colours"},
    {StandardItem::subjects, "subjects", "Subject values"},
    {StandardItem::statuses, "statuses", "Status values"},
    {StandardItem::scale, "scale", "Default scale"},
    {StandardItem::measureFormats, "measureFormats", "Measurement labels"},
    {StandardItem::author, "author", "Author shown as"},
    {StandardItem::headers, "headers", "Headers & footers"},
    {StandardItem::stamps, "stamps", "Stamps"},
    {StandardItem::legends, "legends", "Legend templates"},
    {StandardItem::toolSets, "toolSets", "Tool sets"},
}};

}  // namespace

const std::vector<StandardItem>& all() {
  static const std::vector<StandardItem> list = [] {
    std::vector<StandardItem> items;
    for (const auto& row : itemRows) items.push_back(row.item);
    return items;
  }();
  return list;
}

std::string_view key(StandardItem item) { return itemRows[static_cast<std::size_t>(item)].key; }

std::optional<StandardItem> fromKey(std::string_view key) {
  for (const auto& row : itemRows)
    if (row.key == key) return row.item;
  return std::nullopt;
}

std::string_view title(StandardItem item) { return itemRows[static_cast<std::size_t>(item)].title; }

// Read from first group to last, the items come in the same order as in all().
const std::vector<std::pair<std::string_view, std::vector<StandardItem>>>& groups() {
  using I = StandardItem;
  static const std::vector<std::pair<std::string_view, std::vector<StandardItem>>> list = {
      {"Tool styles", {I::toolStyles}},
      {"Colours", {I::hotColours}},
      {"Lists", {I::subjects, I::statuses}},
      {"Scale and units", {I::scale, I::measureFormats}},
      {"People", {I::author}},
      {"Presets", {I::headers, I::stamps, I::legends, I::toolSets}},
  };
  return list;
}

}  // namespace quova::StandardItems
