#pragma once
// The hits of a search as the find pane lists them: their order, the rows of the results list (file
// and sheet headers, one row per hit), the step through them, the counter and status texts, and what a
// result cell shows of a hit. A hit is the engine's dictionary; the keys read here are "key", "file",
// "page", "kind", "sheet", "snippet", "match", "fieldLabel" and "count" (a key of another type counts as
// absent). Pure functions, no display.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SearchHits {

// The text of the shown query while a symbol search is shown.
inline constexpr const char* visualQuery = "Visual search";

long long pageOf(const Json& hit);
bool isMarkup(const Json& hit);
std::string keyOf(const Json& hit);

// The hits ordered by sheet, a sheet's markup hits before its text hits, otherwise as given.
std::vector<Json> bySheet(std::vector<Json> hits);

struct Row {
  enum class Type { file, sheet, hit };
  Type type = Type::hit;
  std::string title;     // file: the file's name; sheet: its label
  long long count = 0;   // hits under a header
  bool open = false;     // file: the file open in the window
  std::size_t hit = 0;   // hit: its index in the hits
};

// The rows of the results list: per run of hits of one file a file header (set searches only), per run
// of one sheet a sheet header, then the hits.
std::vector<Row> rows(const std::vector<Json>& hits, bool setScope, const std::optional<std::string>& openKey);
// Row heights in points: 36 for a markup hit, 24 for another hit, 22 for headers and rows outside.
int height(const std::vector<Row>& rows, const std::vector<Json>& hits, long long row);
bool selectable(const std::vector<Row>& rows, long long row);
// The first row of hit `hit`.
std::optional<std::size_t> rowOfHit(const std::vector<Row>& rows, std::size_t hit);
// A header's title as its cell shows it: a file's as it stands, "(open)" added for the open file; a
// sheet's in upper case.
std::string headerTitle(const Row& row);

// The hit `step` (+1, −1) moves to from `selected` among `n` hits, wrapping around at both ends; none
// without hits.
std::optional<std::size_t> step(std::optional<std::size_t> selected, std::size_t n, int step);

// The counter inside the search field: "" with no search shown or an error; "…" or "0" without hits;
// "12+" / "12"; "3 of 12" with the third hit selected ("+" while the search runs).
std::string countText(bool shown, bool error, std::size_t hits, bool done, std::optional<std::size_t> selected);

struct StatusInput {
  std::optional<std::string> error;
  std::string query;
  std::string progressText;
  bool done = true;
  long long pagesSearched = 0;
  bool markupsOption = true;
  bool setScope = false;
};
// The status line above the results.
std::string statusText(const StatusInput& in, const std::vector<Json>& hits);

// What a hit's cell shows.
struct HitFace {
  std::string snippet;
  // The part in bold, in UTF-8 bytes of the snippet (the engine counts UTF-16 units).
  std::optional<std::pair<std::size_t, std::size_t>> bold;
  enum class Badge { none, markup, symbol };
  Badge badge = Badge::none;
  std::string detail;  // "" when the cell has no detail line
  std::string spoken;  // the row's accessible label
};
HitFace hitFace(const Json& hit);
// The header cell's accessible label: "A-101, 3 hits".
std::string headerSpoken(const std::string& shownTitle, long long count);

// UTF-16 units [from, to) of `text` as UTF-8 bytes; none when the range is out of order, past the end,
// or splits a character.
std::optional<std::pair<std::size_t, std::size_t>> utf16ToBytes(const std::string& text, long long from, long long to);

// The symbol search's match threshold from the slider: rounded to hundredths, halves away from zero; and
// its label, "83 %".
double roundedThreshold(double slider);
std::string thresholdLabel(double threshold);

}  // namespace quova::SearchHits
