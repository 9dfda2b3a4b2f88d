/*
 * Turns a markup record into the fields of an edit form and puts the typed values back into a
 * record. make() reads the record and the list model's columns. apply() compares the typed text
 * with the text make() put in the form, so it needs the same Form that was shown.
 */
#include "core/markups/MarkupEditForm.hpp"

namespace quova::MarkupEditForm {

namespace {

// A stored column value as a field shows it: text as it is, a number as written in JSON.
std::string columnText(const Json& record, const std::string& key) {
  const Json* values = json::object(record, "columns");
  const Json* value = values ? json::member(*values, key) : nullptr;
  if (!value) return "";
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number()) return value->dump();
  return "";
}

}  // namespace

std::optional<Form> make(const Json& m, const MarkupRowModel& model) {
  auto id = json::str(m, "id");
  if (!id) return std::nullopt;
  Form form;
  form.id = *id;
  form.subject = json::str(m, "subject").value_or("");
  form.message = form.subject.empty() ? "Markup" : form.subject;
  form.comments = json::str(m, "contents").value_or("");
  form.locked = json::boolean(m, "locked") == true;
  for (const auto& key : model.customColumns()) {
    Column column;
    column.key = key;
    auto name = model.columnNames().find(key);
    column.label = (name != model.columnNames().end() && !name->second.empty() ? name->second : key) + ":";
    auto def = model.columnDefs().find(key);
    column.formula = def != model.columnDefs().end() && json::str(def->second, "type") == "formula";
    // A formula's text comes from the model's value(), which looks in "columnText" first. Other
    // columns read the stored entry, the text apply() later compares with.
    column.text = column.formula ? model.value(m, "col:" + key) : columnText(m, key);
    form.columns.push_back(std::move(column));
  }
  return form;
}

void apply(Json& record, const Form& shown, const Typed& typed) {
  if (!record.is_object()) return;
  record["subject"] = typed.subject;
  record["contents"] = typed.comments;
  for (const auto& column : shown.columns) {
    if (column.formula) continue;
    auto text = typed.columns.find(column.key);
    // A stored number 5 is shown as "5": left alone it stays a number, while typing 6 stores the
    // text "6".
    if (text == typed.columns.end() || text->second == column.text) continue;
    if (!record.contains("columns") || !record["columns"].is_object()) record["columns"] = Json::object();
    record["columns"][column.key] = text->second;
  }
}

}  // namespace quova::MarkupEditForm
