#pragma once
// The Markups List's column vocabulary: the eleven fixed columns, the columns the CSV adds on demand,
// the titles of measurement kinds, the names of custom columns, the date texts of the Date column
// and the totals text of group headers and the footer.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::MarkupColumns {

struct Column {
  std::string id;     // the column's name in exports and in cell values
  std::string title;  // the heading shown to the user
  double width = 0;   // default width in points
  std::string key;    // the markup record key (equal to `id` for every column here)
};

// subject, page, author, modified, status, contents, replies, measureText, space, label, layer.
const std::vector<Column>& fixed();
// "3D Length" and "Slope": after "measureText" in the CSV when a row has a 3D length.
const std::vector<Column>& slope();
// "Modified By": after "author" in the CSV while the list shows who modified a markup.
const Column& modifiedBy();

// "Length", "Area", "Volume", "Count"; the empty text for any other kind.
std::string kindTitle(std::string_view kind);

// True when the record's "type" text begins with "measure".
bool isMeasure(const Json& record);

// The name of a custom column that no definition names: "Column " and n + 1, where n is the integer
// written after the key's first three characters ("col4" gives "Column 5"); a key of three characters
// or fewer, one whose rest is no integer, or one whose number does not fit, gives "Column 1".
std::string unnamedColumnTitle(std::string_view key);

// A stored date text shown as the user's short date and time; text that is no internet date-time is
// shown as stored. Results are cached by text for the process (emptied past 100,000 entries).
std::string shortDate(const std::string& stored);

// The text of a list of totals entries from the engine: one part per entry, joined by " · ". An entry
// of kind "columns" gives "Name text" for each of `columns` (or, when that is empty, each key of its
// "columns" in code-point order) whose total has a "text" and a non-zero "sum"; any other entry with a
// "text" gives its kind's title, a blank and the text.
std::string totalsText(const Json& entries, const std::vector<std::string>& columns);

}  // namespace quova::MarkupColumns
