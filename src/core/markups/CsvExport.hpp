#pragma once
// The Markups List as a CSV file: a header record with the column titles, a record per listed markup
// with the texts the list shows, each group's header, rows and subtotals when the list is grouped, and
// the totals of the whole list. UTF-8 without a byte order mark, records joined by CR LF.
//
// A field that a spreadsheet would take for a formula (it starts with "=", "+", "-", "@", a tab or a
// carriage return and is not a plain number) is written with a leading apostrophe, so that text from
// drawings never runs as a formula where the file is opened.
//
// No display needed; the file is replaced atomically, so a failed write leaves the old file whole.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class MarkupRowModel;

namespace CsvExport {

// One field as written: the apostrophe of the formula rule, then double quotes around it (its own
// quotes doubled) when it holds a comma, a double quote, a line feed or a carriage return.
std::string field(std::string_view text);
// Whether a text is a plain decimal number ("-5", "1.25", "+3e4"), which stays bare.
bool plainNumber(std::string_view text);

// The column keys (as `MarkupRowModel::value` reads them) and the header titles: "file" over a set,
// the CSV columns, then each custom column ("col:" and its key; its name, else the key).
struct Columns {
  std::vector<std::string> keys;
  std::vector<std::string> titles;
};
Columns columns(const MarkupRowModel& model);

// The id batches to ask totals for: the whole list first, then each group of a grouped list in order.
std::vector<std::vector<std::string>> totalsBatches(const MarkupRowModel& model);
// The same batches over a whole set, as the set's files are asked: one object of file key to ids per
// batch, every file's rows counted; none when the list shows this file only.
std::optional<Json> setTotalsBatches(const MarkupRowModel& model);

// The records of one list of totals entries under `label`: four fields each (label, kind or column
// name, text, count text). `summable` orders the custom-column entries' keys.
std::vector<std::vector<std::string>> totalsRecords(const Json& entries, const std::string& label,
                                                    const std::vector<std::string>& summable);

// The whole file's text; `totals` holds one array of entries per batch of `totalsBatches`, or is
// absent when the document is gone (no subtotal or totals records then).
std::string text(const MarkupRowModel& model, const std::optional<Json>& totals);

// Writes the text atomically; the reason as a sentence when it fails.
std::expected<void, std::string> write(const std::filesystem::path& file, std::string_view text);

}  // namespace CsvExport
}  // namespace quova
