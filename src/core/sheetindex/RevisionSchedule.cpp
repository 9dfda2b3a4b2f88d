/*
 * Holds the rows of the revision table as JSON objects and answers what each cell shows and
 * allows. load replaces all rows, putting schedule entries first and then the orphans, which are
 * marked so that the other methods can treat them as read-only. Editing does not change the rows:
 * commit only describes the change a typed text asks for, and new content comes in through load.
 */
#include "core/sheetindex/RevisionSchedule.hpp"

#include "core/foundation/UnicodeText.hpp"
#include "core/sheetindex/Revisions.hpp"

namespace quova {

const std::vector<RevisionSchedule::ColumnSpec>& RevisionSchedule::columns() {
  // The ids double as JSON keys: text and commit read and write number, date and description
  // through idOf, so renaming one changes which key is used.
  static const std::vector<ColumnSpec> table{
      {Column::current, "current", "", 22},
      {Column::number, "number", "No.", 48},
      {Column::date, "date", "Date", 92},
      {Column::description, "description", "Description", 200},
      {Column::clouds, "clouds", "Clouds", 66},
  };
  return table;
}

std::optional<RevisionSchedule::Column> RevisionSchedule::columnOf(std::string_view id) {
  for (const auto& spec : columns())
    if (id == spec.id) return spec.column;
  return std::nullopt;
}

const char* RevisionSchedule::idOf(Column column) {
  for (const auto& spec : columns())
    if (spec.column == column) return spec.id;
  return "";
}

void RevisionSchedule::load(const Json& object) {
  rows_.clear();
  current_ = json::str(object, "current").value_or("");
  if (const Json* schedule = json::array(object, "schedule"))
    for (const auto& entry : *schedule)
      if (entry.is_object()) rows_.push_back(entry);
  if (const Json* orphans = json::array(object, "orphans"))
    for (const auto& orphan : *orphans)
      if (orphan.is_object()) {
        Json row = orphan;
        // isOrphan tests only for the presence of this key, so the value itself does not matter.
        row["orphan"] = true;
        rows_.push_back(std::move(row));
      }
}

bool RevisionSchedule::isOrphan(std::size_t row) const { return row < rows_.size() && rows_[row].contains("orphan"); }

std::optional<std::string> RevisionSchedule::number(std::size_t row) const {
  if (row >= rows_.size()) return std::nullopt;
  return json::str(rows_[row], "number");
}

// Orphans are searched too, after the schedule entries. A row without a number never matches, not
// even an empty text.
std::optional<std::size_t> RevisionSchedule::rowOf(std::string_view wanted) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (number(i) == wanted) return i;
  return std::nullopt;
}

std::string RevisionSchedule::text(std::size_t row, Column column) const {
  if (row >= rows_.size()) return "";
  const Json& r = rows_[row];
  switch (column) {
    case Column::current:
      return !isOrphan(row) && json::str(r, "number").value_or("") == current_ ? "\u25CF" : "";
    case Column::clouds:
      return std::to_string(json::integer(r, "clouds").value_or(0));
    case Column::description:
      if (isOrphan(row)) return "Not in the schedule";
      // A scheduled row's description is read like the number and the date, under the column's id.
      [[fallthrough]];
    default:
      return json::str(r, idOf(column)).value_or("");
  }
}

bool RevisionSchedule::editable(std::size_t row, Column column) const {
  return row < rows_.size() && !isOrphan(row) &&
         (column == Column::number || column == Column::date || column == Column::description);
}

bool RevisionSchedule::muted(std::size_t row, Column column) const { return isOrphan(row) && column != Column::current; }

RevisionSchedule::Buttons RevisionSchedule::buttons(std::optional<std::size_t> selected) const {
  Buttons b;
  if (!selected || *selected >= rows_.size() || isOrphan(*selected)) return b;
  b.remove = true;
  // The second test keeps the button enabled for a row without a number even when current_ is
  // empty, where the comparison alone would take the row for the current one.
  b.setCurrent = number(*selected).value_or("") != current_ || !number(*selected);
  return b;
}

std::string RevisionSchedule::suggestion() const {
  std::vector<Json> entries;
  // Orphans are left out, so the suggested number is based on the schedule's entries alone.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (!isOrphan(i)) entries.push_back(rows_[i]);
  return Revisions::nextNumber(entries);
}

RevisionSchedule::Commit RevisionSchedule::commit(std::size_t row, Column column, std::string_view typed) const {
  Commit c;
  if (!editable(row, column)) return c;
  c.number = number(row).value_or("");
  c.value = std::string(unicode::trimmed(typed, true));
  // Text that matches the stored value after trimming returns with the kind still at its default,
  // so retyping "A" as " A " asks for no change.
  if (c.value == json::str(rows_[row], idOf(column)).value_or("")) return c;
  if (column == Column::number) {
    // An emptied number asks for the old one to be restored, while an emptied date or description
    // goes on below as an update to the empty text.
    c.kind = c.value.empty() ? Commit::Kind::restore : Commit::Kind::renumber;
    return c;
  }
  c.kind = Commit::Kind::update;
  c.patch = Json{{idOf(column), c.value}};
  return c;
}

}  // namespace quova
