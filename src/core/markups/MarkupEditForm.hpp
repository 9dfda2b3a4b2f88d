#pragma once
// The edit sheet of a Markups List row, with no display: what it shows of a markup (its subject, its
// comments and one field per custom column, a formula column as the text the list shows for it) and
// the change its Save makes to the markup, sent to the engine as one edit.
//
// Main thread only.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/markups/MarkupRowModel.hpp"

namespace quova::MarkupEditForm {

// One custom column of the form.
struct Column {
  std::string key;
  std::string label;     // the column's name (else its key) and ":"
  std::string text;      // what the field shows first
  bool formula = false;  // shown as read-only text and never written
  bool operator==(const Column&) const = default;
};

struct Form {
  std::string id;
  std::string message;  // the subject, else "Markup"
  std::string subject;
  std::string comments;
  std::vector<Column> columns;
  // A locked markup is shown, not edited: every field is read-only and Save is off.
  bool locked = false;
};

// The form for record `m` of the list, whose custom columns come in the model's display order; none
// for a record without an "id" text.
std::optional<Form> make(const Json& m, const MarkupRowModel& model);

// What the user typed: the subject, the comments and the text of each editable column by key.
struct Typed {
  std::string subject;
  std::string comments;
  std::map<std::string, std::string> columns;
};

// Save's change to a copy of the markup: the subject and the comments as typed, and each editable
// column whose text differs from what the form showed (a column left as shown keeps its stored value,
// a number stays a number). Formula columns and keys the form does not hold are not written.
void apply(Json& record, const Form& shown, const Typed& typed);

}  // namespace quova::MarkupEditForm
