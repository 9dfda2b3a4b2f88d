#pragma once
// The drawing index of a cover sheet without the widgets: the rows read by the engine, the sheet list
// they are matched against (a document's page records, or every sheet of a set's loaded files), the
// normal form of sheet numbers and the matching of rows to sheets, what applying the rows sends to the
// engine and to the set's files, the outcome and its report, the texts of the Sheet Index sheet, and
// the lines of the developer runs.
//
// A sheet-list entry of a document: "page" (0-based), "label", "title", "rev" and, when the page record
// has one, "sheet"; of a set: "key", "file", "name", "page" (0-based within its file), "label", "title"
// and "rev". A row's match is a position in the very list it was matched against.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SheetIndexUI {

struct IndexRow {
  bool use = true;
  std::string number;  // as read or as typed (then normalised), never trimmed on reading
  std::string title;
  std::string rev;
  std::string date;
  std::optional<std::int64_t> match;
};

// Upper case (without regard to the locale), the dashes of the dash table as "-", no white space next
// to a hyphen, runs of white space as one space, trimmed: "  m - 2 01 \n" gives "M-2 01".
std::string normalize(std::string_view text);
// The normal form without spaces and hyphens: "A-101", "A 101" and "a101" all give "A101".
std::string loose(std::string_view text);

// The sheet list of a document from the page records of its model.
std::vector<Json> documentSheets(const std::vector<Json>& pages);
// Each row's sheet, in row order: greedy in row order over the sheets not yet taken, an exact match of
// the normal forms before a loose one; unused rows, empty numbers and empty labels never match.
std::vector<std::optional<std::int64_t>> match(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets);
// A sheet's name in messages: "A-101 (sheet 3)", "Sheet 3 (sheet 3)"; for a set "A-101.pdf · A-101".
std::string sheetName(const Json& entry, bool set);

// The engine's reading: its rows (ticked, matched against `sheets`) and the sheet it was found on.
struct Detected {
  std::vector<IndexRow> rows;
  std::optional<std::int64_t> page;
};
Detected detected(const std::optional<Json>& answer, const std::vector<Json>& sheets);

// The result of applying an index.
struct Outcome {
  long long labelled = 0;
  long long titled = 0;
  long long moved = 0;
  long long files = 0;
  std::optional<std::string> error;
  std::vector<std::string> unmatched;
  std::vector<std::string> unindexed;
};

// The first part of an apply: `unmatched` and `unindexed` of the outcome.
Outcome prepared(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets, bool set);
// The rows in use as the engine and the set's order file take them: { number, title, rev, date }.
Json indexRows(const std::vector<IndexRow>& rows);
// The argument of the engine's apply for a document: { rows, matches (the matched entry's "sheet",
// else its "page", else null), titles, reorder }.
Json documentArgs(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets, bool titles, bool reorder);
// The counts of the engine's answer (an object, else nothing) and the error of the call.
void takeDocumentAnswer(Outcome& outcome, const std::optional<Json>& answer, const std::optional<std::string>& error);

// One set file's part of an apply: its key and { labels, titles } by 0-based page in decimal.
struct FilePlan {
  std::string key;
  Json args = Json::object();
};
// The plans of the files that hold matched sheets, in the order of their first matched row.
std::vector<FilePlan> setPlans(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets, bool titles);
// The counts of a set job's per-file results and its failures; a job that failed as a whole (its info
// carries "error") gives that error. Answers whether the job ran (false when it failed as a whole).
bool takeSetResults(Outcome& outcome, const std::vector<Json>& results, const Json& info);
// The set's files in index order: the file of each used, matched row at the place of its first row,
// then the rest in their current order; `files` are the files' keys in set order. Positions into
// `files`.
std::vector<std::size_t> indexOrder(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets,
                                    const std::vector<std::string>& files);
// The positions at which two orders differ.
long long movedCount(const std::vector<std::size_t>& order);

// The report of an apply, paragraphs joined by a blank line.
std::string reportText(const Outcome& outcome, bool set, bool titles, bool reorder);
// The alert's message: "Sheet index applied" when something was named, titled or moved.
std::string reportTitle(const Outcome& outcome);

// The informative text of the "No drawing index found" alert.
std::string noIndexText(bool set);

// The Sheet Index sheet's texts. `placeLabel` is the label of the page record the index was found on.
std::string summaryText(const std::vector<IndexRow>& rows, const std::optional<std::int64_t>& page,
                        const std::string& placeLabel, bool set);
std::string missingText(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets, bool set);
// The Matches cell of a row: "Left out", "No sheet with this number" (`missingRow`), or the sheet's name
// with " · rev <rev>".
struct MatchCell {
  std::string text;
  bool left = false;
  bool missingRow = false;
};
MatchCell matchCell(const IndexRow& row, const std::vector<Json>& sheets, bool set);
bool applyEnabled(const std::vector<IndexRow>& rows);
// An edit that ended in a cell of column "number", "title" or "rev": white space collapsed and trimmed,
// a number normalised; the whole table matched again. False (nothing changed) for another column or a
// row that isn't there.
bool edit(std::vector<IndexRow>& rows, const std::vector<Json>& sheets, std::size_t row, std::string_view column,
          std::string_view typed);
// Ticking a row; the whole table matched again. False for a row that isn't there.
bool toggle(std::vector<IndexRow>& rows, const std::vector<Json>& sheets, std::size_t row, bool on);

// A developer run's options: "apply" (true), "titles" (true), "reorder" (false).
struct RunOptions {
  bool apply = true;
  bool titles = true;
  bool reorder = false;
};
RunOptions runOptions(const std::optional<std::string>& text);
// [[label, title], ...] of the page records.
Json pagesJSON(const std::vector<Json>& pages);
Json detectJSON(const Detected& d, const std::optional<std::string>& error, const std::vector<Json>& sheets, bool set);
Json outcomeJSON(const Outcome& o, const std::vector<std::string>& order);

// The engine's script bodies.
inline constexpr const char* detectBody = "return JSON.parse(await window.quova.sheetIndex.detect({ sheets }))";
inline constexpr const char* applyBody = "return JSON.parse(await window.quova.sheetIndex.apply(o))";
inline constexpr const char* setApplyBody = "return await window.quova.batch.runAll(files, 'sheetInfo', args, { save: 'changed' })";
inline constexpr const char* transmittalBody =
    "return await window.quova.sheetIndex.transmittal(url, { detect: true, project, date })";
inline constexpr const char* saveBody = "return await window.quova.save()";

}  // namespace quova::SheetIndexUI
