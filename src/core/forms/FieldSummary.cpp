/*
 * Turns one field's JSON into the panel's title, rows and note, falling back to default words
 * where a key is unusable. summarize() drives the rest: typeText() and scriptText() read the field
 * themselves, while valueText() is given the value and type, and is asked only when the field has
 * no "shown" text. The type, value and sheet rows are present for every field; the options, flags
 * and script rows are added only when there is something to put in them.
 */
#include "core/forms/FieldSummary.hpp"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace quova::forms {

namespace {
// Keys are matched exactly, case included; a type not listed here goes through the capitalizing
// loop in typeName().
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kFieldTypeNames{{
    {"text", "Text"},
    {"checkbox", "Check box"},
    {"radio", "Radio buttons"},
    {"combo", "Combo box"},
    {"list", "List box"},
}};

// A calculate string equal to one of these is named in the script row; any other shows as plain
// "Calculated".
constexpr std::array<std::string_view, 5> kFieldCalculations{"SUM", "PRD", "AVG", "MIN", "MAX"};

std::string fieldJoined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}
}  // namespace

std::string typeName(const std::string& type) {
  for (const auto& [key, name] : kFieldTypeNames)
    if (type == key) return std::string(name);
  std::string out = type;
  bool start = true;
  // start holds at the beginning and after white space, so "push button" becomes "Push Button".
  // The other letters keep their case. The casts to unsigned char are needed because the character
  // functions are undefined for negative values, which bytes of UTF-8 text can be.
  for (auto& c : out) {
    if (start && std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    start = std::isspace(static_cast<unsigned char>(c)) != 0;
  }
  return out;
}

std::string typeText(const Json& field) {
  std::string type = json::str(field, "type").value_or("");
  std::string text = typeName(type);
  if (json::boolean(field, "multiline") == true) text += ", multi-line";
  if (json::boolean(field, "comb") == true) text += ", comb";
  if (json::boolean(field, "multiSelect") == true) text += ", multiple choice";
  // The limit comes after the variants, as in "Text, comb (≤ 12)". It must be a JSON integer: 12.0
  // is stored as a floating-point number and is left out.
  const Json* maxLen = json::member(field, "maxLen");
  if (type == "text" && maxLen && maxLen->is_number_integer()) text += " (\u2264 " + std::to_string(maxLen->get<long long>()) + ")";
  return text;
}

std::string valueText(const Json* value, const std::string& type) {
  // A null pointer or a value of another type reads as "Off", even the string "Yes".
  if (type == "checkbox") return value && value->is_boolean() && value->get<bool>() ? "On" : "Off";
  if (type == "radio") return value && value->is_string() ? value->get<std::string>() : "None";
  if (type == "list") {
    std::vector<std::string> chosen;
    if (value && value->is_array())
      for (const auto& v : *value)
        if (v.is_string()) chosen.push_back(v.get<std::string>());
    // One entry that is not a string voids the whole list: ["A", 3] gives one chosen text for two
    // entries, so the result is "None" and not "A".
    bool allStrings = value && value->is_array() && chosen.size() == value->size();
    return allStrings && !chosen.empty() ? fieldJoined(chosen, ", ") : "None";
  }
  return value && value->is_string() && !value->get<std::string>().empty() ? value->get<std::string>() : "Empty";
}

std::string scriptText(const Json& field) {
  std::vector<std::string> parts;
  if (const Json* scripts = json::object(field, "scripts")) {
    if (auto calculate = json::str(*scripts, "calculate")) {
      bool known = false;
      for (auto kind : kFieldCalculations) known = known || *calculate == kind;
      parts.push_back(known ? "Calculated (" + *calculate + ")" : std::string("Calculated"));
    }
    if (json::str(*scripts, "format")) parts.push_back("Formatted");
    if (json::str(*scripts, "validate")) parts.push_back("Range checked");
  }
  // This list sits on the field itself, not inside "scripts", so the part can appear for a field
  // without a "scripts" object.
  if (auto notRun = json::strings(field, "scriptsNotRun"); notRun && !notRun->empty())
    parts.push_back(fieldJoined(*notRun, ", ") + " script not run");
  return fieldJoined(parts, " \u00B7 ");
}

FieldSummary summarize(const Json& field, const SheetLabel& sheetLabel) {
  FieldSummary summary;
  summary.title = json::str(field, "name").value_or("");
  std::string type = json::str(field, "type").value_or("");
  summary.rows.push_back({"Type", typeText(field)});
  std::string shown = json::str(field, "shown").value_or("");
  // The engine's "shown" text wins over the raw value, and an empty one counts as missing. This is
  // the one row marked strong.
  summary.rows.push_back({"Value", shown.empty() ? valueText(json::member(field, "value"), type) : shown, true});
  if (const Json* options = json::array(field, "options"); options && !options->empty()) {
    std::vector<std::string> texts;
    // An option without a usable label still adds an empty text, so each option keeps its place in
    // the joined row.
    for (const auto& o : *options) {
      if (o.is_string())
        texts.push_back(o.get<std::string>());
      else if (o.is_object())
        texts.push_back(json::str(o, "label").value_or(""));
      else
        texts.emplace_back();
    }
    summary.rows.push_back({"Options", fieldJoined(texts, ", ")});
  }
  bool required = json::boolean(field, "required") == true;
  bool readOnly = json::boolean(field, "readOnly") == true;
  if (required || readOnly) {
    std::vector<std::string> flags;
    if (required) flags.emplace_back("Required");
    if (readOnly) flags.emplace_back("Read-only");
    summary.rows.push_back({"Flags", fieldJoined(flags, " \u00B7 ")});
  }
  if (auto script = scriptText(field); !script.empty()) summary.rows.push_back({"Script", script});
  // A missing "page" counts as index 0. Calling an empty std::function would throw, so without a
  // label function the row stays blank.
  summary.rows.push_back({"Sheet", sheetLabel ? sheetLabel(json::integer(field, "page").value_or(0)) : std::string()});
  summary.note = readOnly ? "This field is read-only in the PDF."
                          : "Type on the sheet. Tab moves to the next field, Return commits, Esc puts the value back.";
  return summary;
}

std::string sheetLabelOf(const std::vector<Json>& pages, long long index) {
  // The range is checked before the cast, as a negative index would turn into a huge size_t. With
  // two pages, index 2 falls through to "Sheet 3".
  if (index >= 0 && index < static_cast<long long>(pages.size()))
    if (auto label = json::str(pages[static_cast<size_t>(index)], "label")) return *label;
  return "Sheet " + std::to_string(index + 1);
}

}  // namespace quova::forms
