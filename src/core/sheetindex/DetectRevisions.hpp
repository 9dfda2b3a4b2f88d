#pragma once
// Detect Revisions without the widgets: the engine's reading of the revision tables in the title blocks
// turned into proposed schedule rows and the sheets that were read, the texts of the sheet (its summary,
// the note of each row, the line of sheets with their latest revision, the Apply button), what editing a
// cell and ticking a row store, the arguments that apply the proposal, and the report of a set apply.
//
// The engine's detection result: { "rows": [{ number, use, description, date, sheets: [page],
// conflict: [text], variants: [{ description, date, sheets }], existing: { description, date } }],
// "sheets": [{ page, sheet, label, numbers: [text], file, key, filePage }], "read": count }; every key
// optional, a missing or mistyped value counting as absent.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::DetectRevisions {

struct Variant {
  std::string description;
  std::string date;
  std::vector<std::int64_t> sheets;
};

// One proposed schedule entry.
struct Row {
  bool use = true;
  std::string number;  // trimmed, never empty
  std::string description;
  std::string date;
  std::vector<std::int64_t> sheets;  // the pages of the sheets whose tables list the number
  std::vector<std::string> conflict;  // not empty when those sheets disagree
  std::vector<Variant> variants;
  std::optional<Json> existing;  // the schedule's entry of the same number
};

// One sheet that was read.
struct SheetRead {
  std::int64_t page = 0;
  std::optional<std::string> sheet;  // never empty
  std::string label;
  std::vector<std::string> numbers;
  std::optional<std::string> file;
  std::optional<std::string> key;
  std::optional<std::int64_t> filePage;

  // The label, else "Sheet <n>" (filePage + 1, else page + 1); prefixed "<file> · " when in a file.
  std::string name() const;
};

struct Reading {
  std::vector<Row> rows;
  std::vector<SheetRead> sheets;
  std::int64_t read = 0;  // "read", else the number of sheets
};

// The rows (numbers trimmed of spaces and tabs; rows without a number dropped) and the sheets (none
// dropped) of a detection result; anything but an object is an empty result.
Reading parse(const Json& result);

// Whether two revision numbers are the same number: equal ignoring case, without trimming.
bool sameNumber(std::string_view a, std::string_view b);

// The limits of the edited cells, in characters.
inline constexpr std::size_t kNumberLimit = 12;
inline constexpr std::size_t kDescriptionLimit = 200;
inline constexpr std::size_t kDateLimit = 40;
// How many sheets the sheets line names before " · …".
inline constexpr std::size_t kSheetsShown = 24;
// How many signed files a set report names before ", …".
inline constexpr std::size_t kSignedShown = 8;

// The proposal as the sheet shows and edits it.
class Proposal {
 public:
  Proposal() = default;
  Proposal(Reading reading, bool set);

  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<Row>& detected() const { return detected_; }
  const std::vector<SheetRead>& sheets() const { return sheets_; }
  std::int64_t read() const { return read_; }
  bool set() const { return set_; }

  std::size_t ticked() const;
  // The name of the first sheet read with this page, else "Sheet <page + 1>".
  std::string name(std::int64_t page) const;
  // The Note column: how the sheets disagree, or how the row differs from the schedule's entry.
  std::string note(const Row& row) const;
  // The sheet's latest ticked revision: among the first ticked row of each of its numbers, the one with
  // the greatest number in natural order (the earlier one on a tie); none without any.
  const Row* current(const SheetRead& sheet) const;

  // The text above the table.
  std::string summary(const std::optional<std::string>& error) const;
  // "Sheets: " and each sheet's name with " → <number> (<date>)" or " none", the first 24 joined by
  // " · "; empty without sheets.
  std::string sheetsLine() const;
  // "Apply 1 Revision", else "Apply <n> Revisions".
  std::string applyTitle() const;
  bool applyEnabled(bool running) const { return !running && ticked() > 0; }
  // The Note column's tool tip: the note, longer for a conflict; empty without a note.
  std::string noteTip(const Row& row) const;

  // Ending the edit of a cell of column "number", "description" or "date": white space collapsed and
  // trimmed, cut to the column's limit; an emptied number keeps the old one. Whether the sheet
  // refreshes (false for a row or column that isn't there).
  bool edit(std::size_t row, std::string_view column, std::string_view typed);
  // Ticking a row's Use box; false for a row that isn't there.
  bool toggle(std::size_t row, bool on);

  // The proposal as the engine applies it.
  Json applyArgs() const;

 private:
  std::vector<Row> rows_;
  std::vector<Row> detected_;
  std::vector<SheetRead> sheets_;
  std::int64_t read_ = 0;
  bool set_ = false;
};

// { "rows": [{ number, description, date, use }], "sheets": [{ page, numbers, sheet?, key?, filePage? }] },
// each sheet's numbers carried over to the number its detected row was edited to.
Json applyArgs(const std::vector<Row>& rows, const std::vector<Row>& detected, const std::vector<SheetRead>& sheets);

// "Reading the title blocks of <n files>…" for a set, else "Reading the title blocks…".
std::string readingText(bool set, std::size_t files);
// "<n> proposals: <number> <description> <date>[ (conflict)], …[ error <text>]", after the log's tag.
std::string proposalsLine(const std::vector<Row>& rows, const std::optional<std::string>& error);

// The report of a set apply: titled "Revisions applied", or "Revisions not applied" when the job failed.
struct SetReport {
  std::string title;
  std::string message;
};
SetReport setReport(const std::vector<Json>& results, const Json& info);
// The info of a set apply as the log shows it: without "ms".
Json loggedInfo(const Json& info);

// A developer run's options: the parse of a JSON object text, else the empty object.
Json spec(const std::optional<std::string>& text);
// The set run's edits: for each row with an entry in the options' "edits", its "description" and "date"
// (texts) and "use" (a Bool) replace the row's.
void applySetEdits(std::vector<Row>& rows, const Json& spec);

// The engine's script bodies.
inline constexpr const char* findBody = "return JSON.parse(await window.quova.detectRevisions({}))";
inline constexpr const char* setFindBody = "return JSON.parse(await window.quova.batch.detectRevisions(files))";
inline constexpr const char* applyBody = "return JSON.parse(window.quova.applyDetectedRevisions(o))";
inline constexpr const char* setApplyBody = "return await window.quova.batch.applyDetectedRevisions(args, files)";
// Why a set's reading ended at once: the open drawing is saved first, and that save did not happen.
inline constexpr const char* notSavedError =
    "the open drawing couldn't be saved, and the set's files are read as they are saved. Save it, then try again.";

}  // namespace quova::DetectRevisions
