/*
 * Chooses which pane gets the keyboard and what a navigation key does, without holding any focus
 * state. route() classifies the key; when the answer is the next or previous pane, next() steps
 * through a list such as listed() builds. One fixed visiting order drives both the listing and the
 * name lookup, whatever order the caller supplies the panes in.
 */
#include "core/keyboard/PaneFocus.hpp"

#include <algorithm>

namespace quova::PaneFocus {

namespace {
// Indexed by the numeric value of FocusPane, so the names must stay in the order of the enum.
constexpr std::array<std::string_view, 5> paneFocusNames = {"Sheets sidebar", "Sheets strip", "Drawing", "Properties",
                                                            "Markups List"};
}  // namespace

const std::array<FocusPane, 5>& order() {
  static const std::array<FocusPane, 5> panes = {FocusPane::sidebar, FocusPane::strip, FocusPane::drawing,
                                                 FocusPane::properties, FocusPane::list};
  return panes;
}

std::string_view name(FocusPane pane) { return paneFocusNames[static_cast<size_t>(pane)]; }

std::optional<FocusPane> fromName(std::string_view text) {
  for (auto pane : order())
    if (name(pane) == text) return pane;
  return std::nullopt;
}

std::vector<FocusPane> listed(const std::vector<Shown>& panes) {
  std::vector<FocusPane> out;
  for (auto pane : order()) {
    if (pane == FocusPane::drawing) {
      out.push_back(pane);
      continue;
    }
    auto it = std::find_if(panes.begin(), panes.end(), [pane](const Shown& s) { return s.pane == pane; });
    if (it == panes.end() || !it->mapped || it->width <= minSide || it->height <= minSide) continue;
    if (pane == FocusPane::properties && !it->hasKeyView) continue;
    out.push_back(pane);
  }
  return out;
}

std::optional<FocusPane> next(const std::vector<FocusPane>& list, std::optional<FocusPane> current, bool forward) {
  if (list.empty()) return std::nullopt;
  auto at = current ? std::find(list.begin(), list.end(), *current) : list.end();
  if (at == list.end()) return forward ? list.front() : list.back();
  const auto n = static_cast<long>(list.size());
  // Adding n keeps the remainder from going negative: with 3 panes, going back from index 0 gives
  // (0 - 1 + 3) % 3 = 2.
  const long i = ((at - list.begin()) + (forward ? 1 : -1) + n) % n;
  return list[static_cast<size_t>(i)];
}

KeyRoute route(NavKey key, KeyModifiers modifiers, bool inDocument, bool cardShown) {
  // Tested before inDocument, so a shown card gets Escape in any window and with any modifier
  // held.
  if (key == NavKey::escape) return cardShown ? KeyRoute::cardEscape : KeyRoute::pass;
  if (!inDocument) return KeyRoute::pass;
  const bool shift = has(modifiers, KeyModifiers::Shift);
  // Shift is left out of this set, so it can turn the direction in cycle() without blocking the
  // key.
  const KeyModifiers others = modifiers & (KeyModifiers::Ctrl | KeyModifiers::Alt | KeyModifiers::Super);
  const auto cycle = [&] {
    if (cardShown) return KeyRoute::pass;
    return shift ? KeyRoute::previousPane : KeyRoute::nextPane;
  };
  if (key == NavKey::tab) {
    if (others == KeyModifiers::None) return KeyRoute::showRings;
    if (others == KeyModifiers::Ctrl) return cycle();
    return KeyRoute::pass;
  }
  if (key == NavKey::f6 && others == KeyModifiers::None) return cycle();
  return KeyRoute::pass;
}

}  // namespace quova::PaneFocus
