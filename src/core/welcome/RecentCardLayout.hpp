#pragma once
// What the recent cards of the welcome window show and where, worked out without a display: the grid's
// card frames and height, a card's body under the pointer, its summary line, the name it shows, the chip
// of its first sheet, where its thumbnail goes, and which keys open it. Any thread.
#include <optional>
#include <string>
#include <utility>

#include "core/keyboard/KeyModifiers.hpp"
#include "core/ui/Paint.hpp"
#include "core/welcome/RecentItem.hpp"

namespace quova::RecentCardLayout {

// Cards per row, whatever the grid's width.
inline constexpr int columns = 3;
inline constexpr double bodyWidth = 140;
inline constexpr double bodyHeight = 150;
inline constexpr double gap = 12;
inline constexpr double side = 16;
// Room around a body inside its card, for the shadow and the lift.
inline constexpr double margin = 4;
inline constexpr double top = 6;
inline constexpr double cardWidth = bodyWidth + 2 * margin;
inline constexpr double cardHeight = bodyHeight + 2 * margin;
// The width the grid is laid out for: the welcome window's recents panel.
inline constexpr double gridWidth = 2 * side + columns * bodyWidth + (columns - 1) * gap;
inline constexpr double cornerRadius = 9;
inline constexpr double wellHeight = 84;

// The frame of card `index` (from 0) in the grid.
Rect cardFrame(int index);
// The height the grid needs for `count` cards.
double contentHeight(int count);

// The card's body in its own bounds: inset by the margin, raised by twice the lift, and one point lower
// while pressed.
Rect body(const Rect& bounds, double lift, bool pressed);
// The picture well at the top of a body.
Rect well(const Rect& body);
// Where a picture of `width` × `height` goes in the well: fitted inside the well less 10 across and 8
// down, centred, rounded outward to whole points. None for an empty picture.
std::optional<Rect> pictureRect(const Rect& well, double width, double height);

// The one-line summary: "Not found", "Folder set · 12 PDFs · 1 markup", "PDF", "12 sheets · 27 markups".
std::string meta(const RecentItem& item, bool exists);
// The name on the card: a document's file name without its extension, a set's folder name as it is.
std::string shownName(const RecentItem& item);
// The accessible name: the name with its extension, and ", not found" when it is missing.
std::string accessibleName(const RecentItem& item, bool exists);
// The accessible description: the summary and the path.
std::string accessibleHelp(const RecentItem& item, bool exists);
// A document's first sheet as (number, title), only when both are there; none for a set.
std::optional<std::pair<std::string, std::string>> chip(const RecentItem& item);

enum class Key { returnKey, keypadEnter, space, other };
// Whether a key press opens the card: Return, keypad Enter and Space, Shift allowed, never with Ctrl, Alt
// or Super held.
bool opens(Key key, KeyModifiers modifiers);

}  // namespace quova::RecentCardLayout
