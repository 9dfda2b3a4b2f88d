/*
 * Turns the drawing view's reply about a Revu profile into a usable profile or a worded failure,
 * and describes in plain text what was read. A reply passes through answer() first; summary() then
 * reads the "revu" report inside the accepted profile. checkCells() and checkComputed() are the
 * two ends of a column check: the first supplies sample cells for a test markup, the second pairs
 * the texts that come back with the column names. Nothing is stored between calls, and missing or
 * mistyped report members are mostly passed over.
 */
#include "core/profiles/RevuProfiles.hpp"

#include <algorithm>
#include <cctype>

#include "core/markups/ListViews.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::RevuProfiles {

namespace {

std::string revuQuoted(std::string_view text) { return "“" + std::string(text) + "”"; }

// Missing, mistyped and empty all come back as "", so callers need a single emptiness test and may
// pass any JSON value.
std::string revuText(const Json& object, std::string_view key) {
  const Json* value = object.is_object() ? json::member(object, key) : nullptr;
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

// The pointer leads into `object` itself, so it is good only while that value lives unchanged.
const Json* revuArray(const Json& object, std::string_view key) {
  const Json* value = object.is_object() ? json::member(object, key) : nullptr;
  return value && value->is_array() ? value : nullptr;
}

std::string revuJoined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) text += separator;
    text += parts[i];
  }
  return text;
}

// Gives "1 tool set" but "0 tool sets" and "3 tool sets"; the noun has to form its plural with a
// plain "s".
std::string revuCounted(std::size_t n, std::string_view noun) {
  return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

}  // namespace

bool isRevuProfile(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // Judged by the extension alone, so "Office.BPX" matches without being opened. The unsigned char
  // parameter matters because tolower is undefined for negative values.
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension == ".bpx";
}

std::string needsDocument() {
  return "Open a drawing first: " + std::string(ProductName::display) + " reads a Revu profile's tool sets in the "
         "drawing view.";
}

ProfileError failure(std::string message) {
  return ProfileError{std::string(ProfileError::quovaDomain), failureCode, std::move(message)};
}

std::string unreadable(std::string_view name) { return "Couldn't read " + revuQuoted(name) + "."; }

std::expected<Json, ProfileError> answer(const std::optional<Json>& value, const std::optional<std::string>& error,
                                         std::string_view name) {
  Json object;
  // Parsing without exceptions: bad text gives a discarded value, which is no object and so takes
  // the same failure path as a missing reply.
  if (value && value->is_string()) object = Json::parse(value->get<std::string>(), nullptr, false);
  if (!object.is_object()) {
    std::string why = error && !error->empty() ? *error : "the drawing view couldn't read it.";
    return std::unexpected(failure(revuQuoted(name) + ": " + why));
  }
  // Tested before the format, so that a reader's own message is passed on in its words instead of
  // being reported as a wrong format.
  if (auto message = revuText(object, "error"); !message.empty()) return std::unexpected(failure(message));
  if (revuText(object, "format") != ProfileFile::format)
    return std::unexpected(failure(revuQuoted(name) + " isn't a " + std::string(ProductName::display) + " profile."));
  return object;
}

std::string summary(const Json& profile) {
  const Json* report = profile.is_object() ? json::member(profile, "revu") : nullptr;
  if (!report || !report->is_object()) return {};

  std::vector<std::string> found;
  std::vector<std::string> sets;
  if (const Json* toolSets = revuArray(*report, "toolSets"))
    for (const auto& set : *toolSets)
      if (auto name = revuText(set, "name"); !name.empty()) sets.push_back(name);
  // The count covers named sets only, so it agrees with the list: "Doors", "Walls" and one unnamed
  // set give "2 tool sets (Doors, Walls)".
  if (!sets.empty()) found.push_back(revuCounted(sets.size(), "tool set") + " (" + revuJoined(sets, ", ") + ")");
  if (const Json* columns = revuArray(profile, "columns"); columns && !columns->empty())
    found.push_back(revuCounted(columns->size(), "custom column"));
  // `profile` is known to be an object here, since the report was found inside it. Only the first
  // view is named.
  if (const Json* views = json::member(profile, "views")) {
    auto list = ListViews::list(*views);
    if (!list.empty()) found.push_back("the view " + revuQuoted(ListViews::name(list.front())));
  }

  std::vector<std::string> lines;
  lines.push_back("Read from the Revu profile " + revuQuoted(revuText(*report, "file")) + ": " +
                  (found.empty() ? "nothing " + std::string(ProductName::display) + " carries" : revuJoined(found, ", ")) +
                  ".");
  std::vector<std::string> notCarried;
  if (const Json* parts = revuArray(*report, "notCarried"))
    for (const auto& part : *parts)
      if (part.is_string() && !part.get<std::string>().empty()) notCarried.push_back(part.get<std::string>());
  if (!notCarried.empty()) lines.push_back("Not carried: " + revuJoined(notCarried, ", ") + ".");
  if (const Json* notes = revuArray(*report, "notes"))
    for (const auto& note : *notes)
      if (note.is_string() && !note.get<std::string>().empty()) lines.push_back(note.get<std::string>());
  if (const Json* skipped = revuArray(*report, "skipped")) {
    std::vector<std::string> tools;
    std::size_t count = 0;
    for (const auto& tool : *skipped) {
      if (!tool.is_object()) continue;
      // Counting goes on past eight while the names stop there. Ten skipped tools give "(10)",
      // eight names and then ", …"; exactly eight give no ellipsis.
      if (++count <= 8) tools.push_back(revuText(tool, "name") + " (" + revuText(tool, "reason") + ")");
    }
    if (count > 0)
      lines.push_back("Tools not imported (" + std::to_string(count) + "): " + revuJoined(tools, ", ") +
                      (count >= 9 ? ", …" : ""));
  }
  return revuJoined(lines, "\n");
}

namespace {

std::string revuCheckLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// Columns are recognised by name, ignoring case, but cells are filed under the key: a column named
// "Qty" with key "c1" gives {"c1": "4"}. Other columns get no cell.
Json checkCells(const std::vector<Json>& columns) {
  Json cells = Json::object();
  for (const auto& column : columns) {
    auto key = json::str(column, "key");
    if (!key) continue;
    const std::string name = revuCheckLower(json::str(column, "name").value_or(""));
    if (name == "qty") cells[*key] = "4";
    else if (name == "unit cost") cells[*key] = "12.50";
  }
  return cells;
}

Json checkComputed(const std::vector<Json>& columns, const std::optional<Json>& value,
                   const std::optional<std::string>& error) {
  Json answer = Json::object();
  // A missing or unreadable reply leaves `answer` empty, so each keyed column is still listed
  // below, with null as its text.
  if (value && value->is_string())
    if (auto parsed = json::parse(value->get<std::string>()); parsed && parsed->is_object()) answer = *parsed;
  const Json* texts = json::object(answer, "columnText");
  Json cells = Json::object();
  for (const auto& column : columns) {
    auto key = json::str(column, "key");
    if (!key) continue;
    const Json* text = texts ? json::member(*texts, *key) : nullptr;
    // Looked up by key but reported by name, or by key when there is no name. Null marks a column
    // the reply didn't mention, as distinct from an empty text.
    cells[json::str(column, "name").value_or(*key)] = text ? *text : Json();
  }
  Json out = Json::object();
  out["cells"] = cells;
  out["error"] = error.value_or("");
  return out;
}

}  // namespace quova::RevuProfiles
