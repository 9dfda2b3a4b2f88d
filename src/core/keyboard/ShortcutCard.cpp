/*
 * Narrows the shortcut groups to a filter text and splits groups into two columns. Both functions
 * copy what they keep and preserve its order, so the caller's full list can be filtered again for
 * the next text.
 */
#include "core/keyboard/ShortcutCard.hpp"

#include <algorithm>
#include <cctype>

namespace quova::ShortcutCard {

namespace {

std::string cardLowered(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: tolower is undefined for negative values, which UTF-8
  // bytes give where char is signed.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view cardTrimmed(std::string_view text) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && space(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && space(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The query must already be lower-cased, since only the text is lowered here.
bool cardContains(std::string_view text, const std::string& query) {
  return cardLowered(text).find(query) != std::string::npos;
}

}  // namespace

std::vector<ShortcutGroup> filtered(const std::vector<ShortcutGroup>& groups, std::string_view filter) {
  const std::string query = cardLowered(cardTrimmed(filter));
  std::vector<ShortcutGroup> out;
  for (const auto& group : groups) {
    if (query.empty() || cardContains(group.group, query)) {
      if (!group.items.empty()) out.push_back(group);
      continue;
    }
    ShortcutGroup kept{group.group, {}};
    for (const auto& item : group.items)
      if (cardContains(item.title, query) || cardContains(item.keys, query) || cardContains(item.spoken(), query))
        kept.items.push_back(item);
    if (!kept.items.empty()) out.push_back(std::move(kept));
  }
  return out;
}

Columns balanced(const std::vector<ShortcutGroup>& groups) {
  size_t total = 0;
  for (const auto& g : groups) total += g.items.size() + 2;
  const size_t half = (total + 1) / 2;
  Columns out;
  size_t placed = 0;
  // Groups of 5, 3 and 4 rows weigh 7, 5 and 6, so half is 9; the first two start at 0 and 7 and
  // go left, the third starts at 12 and goes right.
  for (const auto& g : groups) {
    (placed < half ? out.left : out.right).push_back(g);
    placed += g.items.size() + 2;
  }
  return out;
}

}  // namespace quova::ShortcutCard
