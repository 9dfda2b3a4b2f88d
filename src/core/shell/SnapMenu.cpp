#include "core/shell/SnapMenu.hpp"

#include "core/foundation/Settings.hpp"

namespace quova {

namespace {

struct SnapMenuTip {
  std::string_view key;
  std::string_view tip;
};

constexpr SnapMenuTip snapMenuTips[] = {
    {"linework", "The drawing's lines: endpoints, midpoints, intersections and points on a line"},
    {"text", "Words on the sheet: the corners and baseline of each run of text and of each note block"},
    {"images", "Pictures placed on the sheet: their corners and edges"},
    {"markups", "Other markups: their endpoints, corners, midpoints and centres"},
    {"guides", "Line up with another markup's edge or centre (a dashed guide shows it)"},
    {"spacing",
     "Space evenly: the same gap as between the next two markups, or midway between two (the gaps and their "
     "distance show)"},
};

bool snapMenuIsSource(std::string_view key) {
  for (const auto& s : Settings::snapSourceTitles)
    if (s.key == key) return true;
  return false;
}

}  // namespace

SnapMenu& SnapMenu::shared() {
  static SnapMenu menu;
  return menu;
}

void SnapMenu::apply() const {
  if (!windows_) return;
  const std::string call = Settings::snapCall();
  for (const auto& w : windows_()) {
    if (w.ready && w.ready() && w.call) w.call(call);
    if (w.restyle) w.restyle();
  }
}

void SnapMenu::toggleSnap() const {
  Settings::setSnap(!Settings::snap());
  apply();
}

void SnapMenu::toggleSource(std::string_view key) const {
  if (!snapMenuIsSource(key)) return;
  auto sources = Settings::snapSources();
  auto it = sources.find(std::string(key));
  const bool was = it == sources.end() || it->second;
  sources[std::string(key)] = !was;
  Settings::setSnapSources(sources);
  apply();
}

std::string SnapMenu::tip(std::string_view key) {
  for (const auto& t : snapMenuTips)
    if (t.key == key) return std::string(t.tip);
  return {};
}

std::string SnapMenu::offTip(std::string_view keyLabel) {
  return "Snap is off: turn it on (" + std::string(keyLabel) + ") to choose what it snaps to";
}

SnapMenu::SourceItem SnapMenu::sourceItem(std::string_view key, std::string_view keyLabel) {
  const bool on = Settings::snap();
  const auto sources = Settings::snapSources();
  auto it = sources.find(std::string(key));
  return {.checked = it == sources.end() || it->second, .enabled = on, .tip = on ? tip(key) : offTip(keyLabel)};
}

std::string SnapMenu::accessibilityValue(bool on, const std::map<std::string, bool>& sources) {
  if (!on) return "off";
  std::string off;
  for (const auto& s : Settings::snapSourceTitles) {
    auto it = sources.find(std::string(s.key));
    if (it == sources.end() || it->second) continue;
    if (!off.empty()) off += ", ";
    off += s.title;
  }
  return off.empty() ? "on" : "on, not " + off;
}

}  // namespace quova
