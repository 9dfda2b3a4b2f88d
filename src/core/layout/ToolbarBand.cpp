/*
 * Decides which toolbar cells stay in a row of limited width, and supplies the texts and shapes
 * drawn around them. cells() sets the starting priorities, and settle() runs kept() once without
 * the More button and again with it if something had to leave. overflow() then turns the
 * identifiers of absent cells into the More menu's list. Apart from the two lists built on first
 * use, the functions share no state.
 */
#include "core/layout/ToolbarBand.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "core/foundation/Tool.hpp"

namespace quova::ToolbarBand {

namespace {

int indexIn(const std::vector<std::string>& ids, std::string_view id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

}  // namespace

// A later tool in a group has a lower priority and leaves earlier: index 0 of the markup group
// gets 320 and index 15 gets 305. Measuring tools start at 260, so they leave before those markup
// tools.
int priority(std::string_view toolId) {
  if (int k = indexIn(Tool::markupGroup(), toolId); k >= 0) return 320 - k;
  if (int k = indexIn(Tool::measureGroup(), toolId); k >= 0) return 260 - k;
  return keep;
}

const std::vector<Cell>& cells() {
  static const std::vector<Cell> list = [] {
    std::vector<Cell> out;
    auto group = [&out](const std::vector<std::string>& ids, int well, int separatorPriority, bool palette) {
      for (const auto& id : ids)
        if (Tool::by(id)) out.push_back({Kind::tool, id, priority(id), well, palette});
      out.push_back({Kind::separator, "", separatorPriority, -1, palette});
    };
    group({"select", "pan"}, 0, keep, false);
    // The separator's 321 is one above the first markup tool's 320, so it stays until the group's
    // tools have left. The measuring group does the same with 261 over 260.
    group(Tool::markupGroup(), 1, 321, true);
    group(Tool::measureGroup(), 2, 261, true);
    out.push_back({Kind::more, "", never, 3, false});
    out.push_back({Kind::moreSeparator, "", never, -1, false});
    out.push_back({Kind::spacer, "", keep, -1, false});
    return out;
  }();
  return list;
}

// Spacing is counted before every cell but the first one added. With widths 30, 30, 30, spacing 2
// and 64 available, two cells take 62 and the third would need 94, so it is left out. Widths
// without a matching priority stay false.
std::vector<bool> kept(const std::vector<double>& widths, const std::vector<int>& priorities, double available,
                       double spacing) {
  const std::size_t n = std::min(widths.size(), priorities.size());
  std::vector<bool> out(widths.size(), false);
  double used = 0;
  int count = 0;
  auto add = [&](std::size_t i) {
    used += widths[i] + (count > 0 ? spacing : 0);
    ++count;
    out[i] = true;
  };
  // These cells are added without a width test, so they can use up more than the available width;
  // the others then find no room.
  for (std::size_t i = 0; i < n; ++i)
    if (priorities[i] >= keep) add(i);
  // The others, highest priority first; the row stops at the first that does not fit, as a row that
  // takes out its lowest views one by one until the rest fits would.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < n; ++i)
    if (priorities[i] > never && priorities[i] < keep) order.push_back(i);
  // The sort is stable so that cells of equal priority are tried in row order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return priorities[a] > priorities[b]; });
  for (std::size_t i : order) {
    const double need = used + widths[i] + (count > 0 ? spacing : 0);
    // The small allowance stops rounding errors in the summed widths from dropping a cell that
    // fits exactly.
    if (need > available + 1e-9) break;
    add(i);
  }
  return out;
}

// The priorities are taken by value, so the changes made here for the two passes do not reach the
// caller's list.
Settled settle(const std::vector<double>& widths, std::vector<int> priorities, double available, double spacing,
               std::size_t moreIndex, std::size_t moreSeparatorIndex) {
  auto leftOut = [&](const std::vector<bool>& k) {
    for (std::size_t i = 0; i < k.size() && i < priorities.size(); ++i)
      if (!k[i] && priorities[i] > never && i != moreIndex && i != moreSeparatorIndex) return true;
    return false;
  };
  // Both cells start out of the row whatever the caller passed, so the first pass tells whether
  // everything else fits without them.
  if (moreIndex < priorities.size()) priorities[moreIndex] = never;
  if (moreSeparatorIndex < priorities.size()) priorities[moreSeparatorIndex] = never;
  Settled s{kept(widths, priorities, available, spacing), false};
  if (!leftOut(s.kept) || moreIndex >= priorities.size()) return s;
  // The button's own width now counts. Three 30-wide tools with spacing 2 in 90 points keep two at
  // first; a 30-wide More button without a separator leaves room for one.
  priorities[moreIndex] = keep;
  if (moreSeparatorIndex < priorities.size()) priorities[moreSeparatorIndex] = keep;
  return {kept(widths, priorities, available, spacing), true};
}

std::vector<std::string> overflow(const std::vector<std::string>& detached, bool paletteOut) {
  std::vector<std::string> out;
  if (paletteOut) return out;
  // Walking the catalogue rather than the detached list fixes the order and drops identifiers that
  // are in neither group, such as those of select and pan.
  for (const auto* group : {&Tool::markupGroup(), &Tool::measureGroup()})
    for (const auto& id : *group)
      if (std::find(detached.begin(), detached.end(), id) != detached.end()) out.push_back(id);
  return out;
}

std::optional<std::string> zoomTitle(double factor) {
  if (!std::isfinite(factor) || factor <= 0) return std::nullopt;
  const double percent = std::round(factor * 100);  // halves away from zero
  // The limit keeps the conversion to an integer below in range.
  if (percent > 1e9) return std::nullopt;
  return std::to_string(static_cast<long long>(percent)) + "%";
}

const std::vector<int>& zoomPresets() {
  static const std::vector<int> list{25, 50, 75, 100, 150, 200, 400, 800};
  return list;
}

std::string zoomPresetCall(int percent) {
  const double factor = percent / 100.0;
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, factor);
  std::string text(buf, ec == std::errc() ? end : buf);
  // A whole factor prints without a point, so 100 gives "1" and then "1.0", while 150 gives "1.5"
  // as it is. The test for "e" keeps ".0" from being added after an exponent.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return "window.quova.zoomTo(" + text + ")";
}

std::optional<Rect> wellRect(const std::vector<Rect>& members) {
  if (members.empty()) return std::nullopt;
  // Starting from the first member rather than from zero keeps the origin out of the union.
  double left = members.front().x, top = members.front().y;
  double right = left + members.front().width, bottom = top + members.front().height;
  for (const auto& m : members) {
    left = std::min(left, m.x);
    top = std::min(top, m.y);
    right = std::max(right, m.x + m.width);
    bottom = std::max(bottom, m.y + m.height);
  }
  // Members spanning y 4 to 33 have their middle at 18.5; 18.5 - 16 = 2.5 rounds to a top of 3.
  // The x position is not rounded.
  return Rect{left - 1.5, std::round((top + bottom) / 2 - 16), right - left + 3, 32};
}

std::string decimal(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", value);
  return buf;
}

}  // namespace quova::ToolbarBand
