#pragma once
// The hits of a plain query in the sheets of a cached text index, found without the engine and exactly
// as the engine finds them in the same index: the same matches (in UTF-16 units, ASCII case folded
// unless the case must match, whole words by ASCII word characters), the same line snippets with the
// match inside them, and the same boxes from the sheet's runs. Only queries whose engine pattern is a
// literal of printable ASCII are answered here; the rest are the engine's. No state; any thread.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::CachedHits {

// One sheet of a cached index: its page, label, text (lines joined by line breaks) and runs, each
// [start, end) of the text in UTF-16 units and the run's box x1, y1, x2, y2.
struct Sheet {
  long long page = 0;
  std::string label;
  std::string text;
  std::vector<std::array<double, 6>> runs;  // start, end, x1, y1, x2, y2
};

// Whether the engine's pattern for `query` is a plain literal these hits match exactly: no regular
// expression, at least one character, all of them printable ASCII.
bool answerable(std::string_view query, const Json& options);

// The runs of an index sheet ([[start, end, x1, y1, x2, y2], …]); false when any is not such a run.
bool readRuns(const Json& runs, std::vector<std::array<double, 6>>& out);

// The [start, end) matches of `query` in `text` (UTF-16), left to right without overlap.
std::vector<std::pair<std::size_t, std::size_t>> matches(const std::u16string& text, std::string_view query,
                                                         bool matchCase, bool wholeWord);

// Appends to `hits` the engine's hits of `query` in the sheet: {kind "text", page, sheet, snippet,
// match, rect?} per match, with `options` the engine's (matchCase, wholeWord; text false finds nothing).
void append(Json& hits, const Sheet& sheet, std::string_view query, const Json& options);

}  // namespace quova::CachedHits
