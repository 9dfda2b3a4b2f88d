#pragma once
// The rows of the Revision Schedule sheet and what its controls do, without the widgets: the schedule
// entries of the engine's schedule object followed by its orphans (numbers that clouds are tagged with
// but the schedule lacks), the text of each cell, which cells can be edited, which buttons are enabled,
// the number Add… suggests, and what ending an edit of a cell asks of the engine.
//
// A value: loaded afresh from each schedule object the engine answers.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class RevisionSchedule {
 public:
  enum class Column { current, number, date, description, clouds };
  struct ColumnSpec {
    Column column;
    const char* id;
    const char* title;
    int width;
  };
  // The table's columns in order: "current" (no title), "No.", "Date", "Description", "Clouds".
  static const std::vector<ColumnSpec>& columns();
  static std::optional<Column> columnOf(std::string_view id);
  static const char* idOf(Column column);

  // Takes the schedule object: "schedule" then "orphans" (each marked with "orphan": true), and
  // "current". Missing or mistyped values count as absent.
  void load(const Json& object);

  std::size_t size() const { return rows_.size(); }
  const std::vector<Json>& rows() const { return rows_; }
  const std::string& current() const { return current_; }
  // A row with the key "orphan", whatever its value.
  bool isOrphan(std::size_t row) const;
  // The row's text "number"; none when the row is out of range or has none.
  std::optional<std::string> number(std::size_t row) const;
  // The first row whose number is `number`.
  std::optional<std::size_t> rowOf(std::string_view number) const;

  // The text a cell shows: "●" on the current entry's row, the cloud count, "Not in the schedule" as an
  // orphan's description, else the row's text under the column's id.
  std::string text(std::size_t row, Column column) const;
  // The number, date and description of an entry; nothing of an orphan.
  bool editable(std::size_t row, Column column) const;
  // Every cell of an orphan row but its "current" cell shows in the muted colour.
  bool muted(std::size_t row, Column column) const;

  struct Buttons {
    bool remove = false;
    bool setCurrent = false;
  };
  // "Remove" with an entry selected; "Set Current" with an entry selected that is not the current one.
  Buttons buttons(std::optional<std::size_t> selected) const;
  // The number Add… suggests: the next after the entries, orphans left out.
  std::string suggestion() const;

  // What ending the edit of a cell asks for.
  struct Commit {
    enum class Kind {
      nothing,   // the text did not change (or the cell can't be edited)
      restore,   // a number emptied: the table is read again, no call, no sound
      renumber,  // renumberRevision(number, value)
      update,    // updateRevision(number, patch)
    };
    Kind kind = Kind::nothing;
    std::string number;  // the row's number before the edit
    std::string value;   // the text typed, trimmed
    Json patch;          // for an update: { "<column id>": value }
  };
  Commit commit(std::size_t row, Column column, std::string_view typed) const;

 private:
  std::vector<Json> rows_;
  std::string current_;
};

}  // namespace quova
