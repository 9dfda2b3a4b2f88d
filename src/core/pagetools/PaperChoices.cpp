/*
 * Supplies the choices of the blank page and resize dialogs, finds the index of a remembered
 * choice, and turns the chosen indexes back into the options sent on. What is remembered is a key
 * and not an index, so a changed paper list does not shift the choice. An unknown or missing key
 * falls back to a default, and the order of each list matters because other functions here refer
 * to its entries by index.
 */
#include "core/pagetools/PaperChoices.hpp"

#include <algorithm>

#include "core/pagetools/SplitPlan.hpp"

namespace quova::BlankPage {

std::vector<SizeItem> sizeItems(const std::vector<PageTools::Frame>& frames, long long current,
                                const std::vector<PageTools::Paper>& papers) {
  std::string same = "Same as this sheet";
  if (current >= 0 && current < static_cast<long long>(frames.size()))
    same += " (" + PageTools::sizeText(frames[static_cast<std::size_t>(current)]) + ")";
  // The second entry has no key, so a remembered size never matches it. It still takes index 1,
  // which puts the first paper at index 2.
  std::vector<SizeItem> items{{same, "same"}, {"", std::nullopt}};
  for (const auto& p : papers) items.push_back({p.title, p.key});
  return items;
}

std::size_t sizeIndex(const std::vector<SizeItem>& items, const Json& remembered) {
  if (auto key = json::str(remembered, "size"))
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].key == *key) return i;
  return 0;
}

// A missing value compares unequal to "portrait" and so gives 0, landscape. order() reads the same
// two indexes.
std::size_t orientationIndex(const Json& remembered) { return json::str(remembered, "orientation") == "portrait" ? 1 : 0; }

std::vector<std::string> positionTitles(const std::string& label) {
  // The order must match the cases of insertAt.
  return {"After \u201c" + label + "\u201d", "Before \u201c" + label + "\u201d", "At the start", "At the end"};
}

long long insertAt(int position, long long current, long long count) {
  // With current 3 and count 10, positions 0 to 3 give 4, 3, 0 and 10. A negative position, as for
  // no choice, counts as 0.
  switch (std::max(position, 0)) {
    case 0: return current + 1;
    case 1: return current;
    case 2: return 0;
    default: return count;
  }
}

long long readCount(std::string_view text) { return std::min(SplitPlan::readEvery(text), kMaxSheets); }

Json order(const std::optional<std::string>& sizeKey, std::optional<std::size_t> orientation, long long at, long long count) {
  return Json{{"size", sizeKey.value_or("same")}, {"orientation", orientation == 1 ? "portrait" : "landscape"}, {"at", at}, {"count", count}};
}

std::vector<long long> newSheets(long long at, long long count) {
  std::vector<long long> out;
  // For at 4 and count 3 the new sheets are 4, 5 and 6. A count of zero or less gives none.
  for (long long i = 0; i < count; ++i) out.push_back(at + i);
  return out;
}

}  // namespace quova::BlankPage

namespace quova::ResizePages {

const std::vector<Choice>& orientations() {
  static const std::vector<Choice> all{{"As each sheet reads", "same"}, {"Portrait", "portrait"}, {"Landscape", "landscape"}};
  return all;
}
const std::vector<Choice>& contents() {
  static const std::vector<Choice> all{{"Scale to fit the paper", "fit"}, {"Keep its size", "keep"}};
  return all;
}
const std::vector<Choice>& positions() {
  static const std::vector<Choice> all{{"Centred", "centre"}, {"Top left", "topLeft"}};
  return all;
}

std::optional<std::size_t> paperIndex(const std::vector<PageTools::Paper>& papers, const Json& remembered) {
  if (papers.empty()) return std::nullopt;
  // There are two fallbacks: no remembered paper means the default key, and a key the list does
  // not hold means the first paper.
  const std::string key = json::str(remembered, "paper").value_or(kDefaultPaper);
  for (std::size_t i = 0; i < papers.size(); ++i)
    if (papers[i].key == key) return i;
  return 0;
}

std::size_t choiceIndex(const std::vector<Choice>& choices, const Json& remembered, std::string_view key) {
  if (auto value = json::str(remembered, key))
    for (std::size_t i = 0; i < choices.size(); ++i)
      if (choices[i].key == *value) return i;
  return 0;
}

Json spec(const std::vector<PageTools::Paper>& papers, std::optional<std::size_t> paper, std::optional<std::size_t> orientation,
          std::optional<std::size_t> content, std::optional<std::size_t> position) {
  auto keyOf = [](const std::vector<Choice>& choices, std::optional<std::size_t> i) {
    // No choice, or an index past the end, takes the first entry, so the first entry of each list
    // is its default.
    return std::string(choices[i && *i < choices.size() ? *i : 0].key);
  };
  return Json{{"paper", paper && *paper < papers.size() ? papers[*paper].key : std::string(kDefaultPaper)},
              {"orientation", keyOf(orientations(), orientation)},
              {"content", keyOf(contents(), content)},
              {"position", keyOf(positions(), position)}};
}

std::vector<long long> keptSelection(const std::vector<long long>& selected, long long current) {
  // One selected sheet is not kept as a selection; the current sheet takes its place, even if it
  // is a different one.
  return selected.size() >= 2 ? selected : std::vector<long long>{current};
}

}  // namespace quova::ResizePages
