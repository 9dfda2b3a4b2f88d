/*
 * Decides how documents map to tabs, working on plain values passed in and keeping no state
 * between calls. The stored setting becomes a bool, then a Mode; window snapshots yield the window
 * to join; chosen files become steps for the caller to carry out.
 */
#include "core/shell/TabGroups.hpp"

#include <filesystem>

#include "core/shell/DocumentWindows.hpp"

namespace quova::TabGroups {

bool openInTabs(const std::optional<Json>& stored) {
  if (!stored) return true;
  // A stored value that is not a Bool counts as true, just like an absent one.
  return json::asBool(*stored).value_or(true);
}

Mode modeFor(bool on) { return on ? Mode::preferred : Mode::automatic; }

std::string_view modeName(Mode mode) { return mode == Mode::preferred ? "preferred" : "automatic"; }

std::string tabName(const std::string& title, const std::optional<std::string>& representedFile) {
  if (representedFile) {
    std::string name = std::filesystem::path(*representedFile).filename().string();
    // A path that ends in "/" has an empty last component; the title is used then.
    if (!name.empty()) return name;
  }
  return title;
}

// Three full passes, so rank beats position: with candidates A (visible), B (main) and C (key)
// from front to back, C is the answer although it is last.
std::optional<int> frontWindow(const std::vector<WindowState>& frontToBack) {
  for (const auto& w : frontToBack)
    if (w.candidate && w.key) return w.window;
  for (const auto& w : frontToBack)
    if (w.candidate && w.main) return w.window;
  for (const auto& w : frontToBack)
    if (w.candidate && w.visible) return w.window;
  return std::nullopt;
}

std::string describe(const std::vector<DocGroup>& docs) {
  std::vector<int> seen;
  std::string out;
  for (const auto& d : docs) {
    if (std::find(seen.begin(), seen.end(), d.group) != seen.end()) continue;
    seen.push_back(d.group);
    std::string entry = "[";
    for (size_t i = 0; i < d.titles.size(); ++i) {
      if (i) entry += ", ";
      entry += d.titles[i].empty() ? "untitled" : d.titles[i];
      // With no selection the comparison is false for every i, so the group gets no "*".
      if (d.selected == i) entry += "*";
    }
    entry += "]";
    if (!out.empty()) out += " ";
    out += entry;
  }
  return out;
}

std::vector<NewTabStep> planNewTabs(const std::vector<std::string>& chosen,
                                    const std::vector<std::optional<std::string>>& openingPaths) {
  std::vector<std::optional<std::string>> open;
  // Empty windows keep their place as nullopt, so a position in this list is still the document's
  // index.
  for (const auto& p : openingPaths) open.push_back(p ? std::optional(DocumentWindows::comparablePath(*p)) : std::nullopt);
  std::vector<NewTabStep> steps;
  for (const auto& path : chosen) {
    std::string key = DocumentWindows::comparablePath(path);
    auto it = std::find(open.begin(), open.end(), std::optional(key));
    if (it != open.end()) {
      // With a.pdf and an empty window open, choosing b, b, a gives OpenInNewTab 2, BringToFront
      // 2, BringToFront 0.
      steps.push_back({NewTabStep::Kind::BringToFront, static_cast<size_t>(it - open.begin()), path});
      continue;
    }
    // The new tab's document counts as open for the files chosen after it.
    steps.push_back({NewTabStep::Kind::OpenInNewTab, open.size(), path});
    open.push_back(key);
  }
  return steps;
}

}  // namespace quova::TabGroups
