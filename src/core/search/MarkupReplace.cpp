/*
 * Reads the engine's answers to a count and a replacement, and words the questions and alerts
 * around them. An answer may come as an object or as JSON text of one; both readers unwrap it the
 * same way and turn anything else into an error. A replacement's answer passes through resultOf
 * first, then errorOf tells whether it failed.
 */
#include "core/search/MarkupReplace.hpp"

namespace quova::MarkupReplace {

namespace {
// The engine's answer as a dictionary: JSON text of one, or one itself.
std::optional<Json> markupReplaceDictionary(const std::optional<Json>& value) {
  if (!value) return std::nullopt;
  if (value->is_object()) return *value;
  if (!value->is_string()) return std::nullopt;
  auto parsed = json::parse(value->get<std::string>());
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}
}  // namespace

// An engine error wins over any value. Its empty text is replaced, so a failed count never carries
// an empty error.
Counts countsOf(const std::optional<Json>& value, const std::optional<std::string>& error) {
  Counts out;
  if (error) {
    out.error = error->empty() ? std::string(kNoAnswer) : *error;
    return out;
  }
  const auto dict = markupReplaceDictionary(value);
  if (!dict) {
    out.error = kNoAnswer;
    return out;
  }
  out.replacements = json::integer(*dict, "replacements").value_or(0);
  out.markups = json::integer(*dict, "markups").value_or(0);
  return out;
}

// A dictionary is returned as it came, even with an "error" member of its own, which errorOf then
// reports.
Json resultOf(const std::optional<Json>& value, const std::optional<std::string>& error) {
  if (!error)
    if (auto dict = markupReplaceDictionary(value)) return *dict;
  return Json{{"error", error && !error->empty() ? *error : std::string("?")}};
}

// A null "error" counts as none, an empty string still as one; other types are given as JSON text,
// so 5 becomes "5".
std::optional<std::string> errorOf(const Json& result) {
  const auto* e = json::member(result, "error");
  if (!e || e->is_null()) return std::nullopt;
  if (e->is_string()) return e->get<std::string>();
  return e->dump();
}

std::string askTitle(const std::string& query) { return "Replace \u201C" + query + "\u201D in markups"; }

std::string askText(const std::optional<std::string>& fileName, bool regex) {
  const std::string name = fileName && !fileName->empty() ? *fileName : "this file";
  return "In the subjects, comments and replies of " + name + "\u2019s markups" +
         (regex ? " ($1, $2 \u2026 insert the pattern\u2019s groups)." : ".");
}

std::string noMatchTitle(const std::string& query) { return "No markup text matches \u201C" + query + "\u201D"; }

// Each noun follows its own count: 3 and 1 give "Replace 3 matches in 1 markup?".
std::string confirmTitle(long long replacements, long long markups) {
  return "Replace " + std::to_string(replacements) + (replacements == 1 ? " match" : " matches") + " in " +
         std::to_string(markups) + (markups == 1 ? " markup?" : " markups?");
}

std::string confirmText(const std::string& query, const std::string& replacement) {
  return "\u201C" + query + "\u201D becomes \u201C" + replacement + "\u201D. Undo puts it back.";
}

}  // namespace quova::MarkupReplace
