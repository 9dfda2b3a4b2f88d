/*
 * Turns a card index, a count, a rectangle or a recent item into frames, texts and yes/no answers,
 * keeping nothing between calls. The geometry is a chain: a card's frame gives its bounds, the
 * body is cut from those, the well from the body, and the picture is fitted into the well. The
 * texts come from the item and from whether it exists, which the caller finds out and passes in.
 */
#include "core/welcome/RecentCardLayout.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace quova::RecentCardLayout {

namespace {

constexpr const char* recentCardDot = " \u00B7 ";

std::string recentCardCounted(std::int64_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

Rect cardFrame(int index) {
  const int column = index % columns;
  const int row = index / columns;
  // Cards step by body plus gap, 152 across and 162 down. Starting one margin left of the side
  // inset puts the first body, inset by that margin, at x = 16. Card 4 is column 1, row 1: x = 12
  // + 152 = 164, y = 6 + 162 = 168.
  return {side - margin + (bodyWidth + gap) * column, top + (bodyHeight + gap) * row, cardWidth, cardHeight};
}

double contentHeight(int count) {
  // Rounds up to whole rows: 4 cards give (4 + 2) / 3 = 2 rows and a height of 2 × 162 + 14 = 338.
  // A zero or negative count leaves just the 14.
  const int rows = (std::max(count, 0) + columns - 1) / columns;
  return rows * (bodyHeight + gap) + 14;
}

Rect body(const Rect& bounds, double lift, bool pressed) {
  Rect r = bounds.inset(margin, margin);
  r.y += -2 * lift + (pressed ? 1 : 0);
  return r;
}

Rect well(const Rect& body) { return {body.x + 6, body.y + 6, body.width - 12, wellHeight}; }

std::optional<Rect> pictureRect(const Rect& well, double width, double height) {
  // The negated comparisons refuse NaN as well as zero and negative sizes, none of which the
  // divisions below could take.
  if (!(width > 0) || !(height > 0)) return std::nullopt;
  const Rect inner = well.inset(10, 8);
  const double scale = std::min(inner.width / width, inner.height / height);
  const double w = width * scale;
  const double h = height * scale;
  const double x = inner.midX() - w / 2;
  const double y = inner.midY() - h / 2;
  // Near edges are floored and far edges ceiled, instead of rounding the size: a span from 10.4 to
  // 50.2 becomes 10 to 51, so the fitted picture is fully covered.
  const double left = std::floor(x);
  const double topEdge = std::floor(y);
  return Rect{left, topEdge, std::ceil(x + w) - left, std::ceil(y + h) - topEdge};
}

std::string meta(const RecentItem& item, bool exists) {
  if (!exists) return "Not found";
  if (item.isSet) {
    std::string text = "Folder set";
    if (item.sheets) text += recentCardDot + recentCardCounted(*item.sheets, "PDF");
    if (item.markups) text += recentCardDot + recentCardCounted(*item.markups, "markup");
    return text;
  }
  if (!item.sheets && !item.markups) return "PDF";
  std::string text;
  if (item.sheets) text = recentCardCounted(*item.sheets, "sheet");
  // The dot goes in only after a sheet count, so markups alone read "27 markups".
  if (item.markups) text += (text.empty() ? "" : recentCardDot) + recentCardCounted(*item.markups, "markup");
  return text;
}

std::string shownName(const RecentItem& item) {
  if (item.isSet) return item.name();
  // Only the last extension goes: "plan.v2.pdf" is shown as "plan.v2".
  return std::filesystem::path(item.name()).stem().string();
}

std::string accessibleName(const RecentItem& item, bool exists) {
  return item.name() + (exists ? "" : ", not found");
}

std::string accessibleHelp(const RecentItem& item, bool exists) { return meta(item, exists) + ", " + item.path; }

std::optional<std::pair<std::string, std::string>> chip(const RecentItem& item) {
  if (item.isSet || !item.firstSheet) return std::nullopt;
  const std::string& text = *item.firstSheet;
  // Split at the first line feed, leaving out empty pieces: a chip needs both a number and a title.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start < text.size() && text[start] == '\n') ++start;
  const std::size_t feed = text.find('\n', start);
  if (start < text.size()) pieces.push_back(text.substr(start, feed == std::string::npos ? std::string::npos : feed - start));
  if (feed != std::string::npos) {
    std::size_t rest = feed + 1;
    while (rest < text.size() && text[rest] == '\n') ++rest;
    if (rest < text.size()) pieces.push_back(text.substr(rest));
  }
  // "A1\nPlan\nEast" gives "A1" and "Plan\nEast", as later feeds stay in the title; "\nPlan" or
  // "A1\n" leaves one piece and so no chip.
  if (pieces.size() != 2) return std::nullopt;
  return std::make_pair(pieces[0], pieces[1]);
}

bool opens(Key key, KeyModifiers modifiers) {
  if (key == Key::other) return false;
  return !has(modifiers, KeyModifiers::Ctrl) && !has(modifiers, KeyModifiers::Alt) &&
         !has(modifiers, KeyModifiers::Super);
}

}  // namespace quova::RecentCardLayout
