#pragma once
// The texts the Markups List pane shows: a markup row's title, detail and trailing texts with its
// swatch colours, a group header's texts, the pane's caption and its empty state.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Colour.hpp"
#include "core/foundation/Json.hpp"

namespace quova::ListTexts {

// One markup row.
struct MarkupCell {
  std::optional<Colour> stroke;  // the swatch's outline; none draws the strong border colour
  std::optional<Colour> fill;    // the swatch's fill (drawn at alpha 0.6); none leaves it empty
  std::string title;
  std::string detail;                      // the detail parts joined by " · "
  std::string trailing;                    // sheet and author initials, joined by " · "
  std::optional<std::string> trailingTip;  // the author
  std::string file;                        // the file label of a whole-set row ("" hides it)
  std::string fileTip;

  bool operator==(const MarkupCell&) const = default;
};

// The legend summary of a legend markup (one line); empty when it has none.
using LegendSummary = std::function<std::string(const Json& record)>;

// The cell of record `m` on `sheet`. `extras` are the custom column and Modified By texts that go after
// the measurement; `file` is the file label of a whole-set row.
MarkupCell markupCell(const Json& m, const std::string& sheet, bool showSheet, const std::vector<std::string>& extras,
                      const std::optional<std::string>& file, const LegendSummary& legend = {});

// The first character of each word of an author's name ("Ana Lucia Ortiz" gives "ALO").
std::string initials(std::string_view author);

// A name without its extension ("A-101.pdf" gives "A-101"; ".hidden" stays).
std::string withoutExtension(std::string_view name);

// One group header row.
struct HeaderCell {
  bool open = true;       // the chevron points down
  std::string title;      // shown in the caption style
  std::string titleTip;   // "Click to collapse …" or "Click to expand …"
  std::string count;      // "· n"
  std::string countTip;   // "Click to select the n markups in …"
  std::string totals;
  std::optional<std::string> totalsTip;
  std::string spoken;     // "title, n markups[, totals]"

  bool operator==(const HeaderCell&) const = default;
};
HeaderCell headerCell(const std::string& title, std::size_t count, const std::string& totals, bool open);

// What the caption and the empty state are made from.
struct PaneState {
  bool wholeSet = false;
  std::size_t all = 0;   // listed markups before the filters
  std::size_t rows = 0;  // markups that pass them
  std::size_t items = 0; // table rows
  std::size_t files = 0; // files of the set's data (whole set)
  std::optional<std::string> setLoading;        // progress text while the set loads
  std::optional<std::string> changedSinceText;  // the Changed Since date as the user reads it
  bool loadingMarkups = false;                  // the document's markups are still arriving
};

// "Markups · 40", "Markups · 12 of 40", "… · changed since <date>", "Markups · 12 of 40 in 3 files",
// "Markups · Whole set · loading…". The pane shows it in capitals.
std::string caption(const PaneState& state);

// The empty state's title and note; none while it is hidden.
struct Empty {
  std::string title;
  std::string note;
  bool operator==(const Empty&) const = default;
};
std::optional<Empty> emptyState(const PaneState& state);

}  // namespace quova::ListTexts
