#pragma once
// The field panel's words for one form field, from the field dictionary the engine sends with
// "formField": its title, the labelled rows (type, value, options, flags, script, sheet) and the note
// under them. A missing key, or one of another type, counts as absent.
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::forms {

struct SummaryRow {
  std::string label;
  std::string value;
  bool strong = false;  // the value is shown in the stronger style
  bool operator==(const SummaryRow&) const = default;
};

struct FieldSummary {
  std::string title;
  std::vector<SummaryRow> rows;
  std::string note;
};

// The name a field type is shown with: "Text", "Check box", "Radio buttons", "Combo box", "List box",
// any other with each word's first letter in capitals.
std::string typeName(const std::string& type);
// The type row: the name and the variants (", multi-line", ", comb", ", multiple choice", and for a
// text field with a maximum length " (≤ n)").
std::string typeText(const Json& field);
// A raw value as the panel shows it for the field's type.
std::string valueText(const Json* value, const std::string& type);
// The field's scripts in words ("Calculated (SUM)", "Formatted", "Range checked", "… script not
// run"), joined with " · "; empty when there are none.
std::string scriptText(const Json& field);

// The text a sheet index is shown as.
using SheetLabel = std::function<std::string(long long index)>;
FieldSummary summarize(const Json& field, const SheetLabel& sheetLabel);

// The sheet label of the window's page records: the record's "label" string, else "Sheet " and the
// index plus 1.
std::string sheetLabelOf(const std::vector<Json>& pages, long long index);

}  // namespace quova::forms
