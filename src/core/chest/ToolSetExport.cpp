/*
 * Carries a set from the chest's tree to a .btx file and words the outcome. The title and entries
 * of a set are the input of the engine's call; readAnswer turns what comes back into text for
 * writeFile and a Written for report. For several sets in one folder, distinctFileNames settles
 * the names beforehand, addUp gathers each set's Written, and total closes the sum before it is
 * reported. Nothing is remembered between calls, so the running totals and error lines belong to
 * the caller.
 */
#include "core/chest/ToolSetExport.hpp"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/document/DiskFile.hpp"
#include "core/document/SaveError.hpp"
#include "core/signatures/SignatureCodec.hpp"

namespace quova::ToolSetExport {

namespace {

std::string toolSetExportLower(std::string_view s) {
  std::string out(s);
  // The cast matters: tolower is undefined for a negative char, which bytes above 0x7F can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string toolSetExportJoined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

}  // namespace

std::string title(const ToolChestModel::SetNode& set) { return set.name.empty() ? std::string(kMyTools) : set.name; }

std::vector<Json> entries(const ToolChestModel::SetNode& set) {
  std::vector<Json> out;
  const std::string name = title(set);
  for (const auto& tool : set.tools) {
    // Works on a copy, so replacing "set" below leaves the chest's own entry as it was. Entries
    // that are not objects are left out, and the result can be shorter than set.tools.
    Json entry = tool->entry;
    if (!entry.is_object()) continue;
    entry["set"] = name;
    out.push_back(std::move(entry));
  }
  return out;
}

std::string fileName(std::string_view setName) {
  std::string name(setName.empty() ? kMyTools : setName);
  // Replacing comes before trimming, so a hyphen made from a slash at either end stays: " a/b/ "
  // becomes "a-b-.btx".
  for (char& c : name)
    if (std::string_view("/\\:?*\"<>|").find(c) != std::string_view::npos) c = '-';
  const auto first = name.find_first_not_of(" \t");
  // A name of nothing but spaces and tabs has to leave here, because substr would throw on npos.
  if (first == std::string::npos) return ".btx";
  name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
  return name + ".btx";
}

std::vector<std::string> distinctFileNames(const std::vector<std::string>& setNames) {
  std::vector<std::string> out;
  std::set<std::string> taken;
  for (const auto& setName : setNames) {
    const std::string plain = fileName(setName);
    std::string name = plain;
    // Cutting 4 characters relies on fileName ending every answer in ".btx".
    const std::string stem = plain.substr(0, plain.size() - 4);
    // Each candidate is checked against all names given out so far, numbered ones included.
    // "Marks", "marks", "Marks 2" give "Marks.btx", "marks 2.btx" and "Marks 2 2.btx", since the
    // second set already took "marks 2.btx".
    for (int n = 2; taken.contains(toolSetExportLower(name)); ++n) name = stem + " " + std::to_string(n) + ".btx";
    taken.insert(toolSetExportLower(name));
    out.push_back(std::move(name));
  }
  return out;
}

std::string withPictureWarning(std::string message, const std::vector<Json>& entries) {
  if (auto warning = SignatureCodec::exportWarning(entries)) message += "\n" + *warning;
  return message;
}

Answer readAnswer(const std::optional<Json>& value, const std::optional<std::string>& error) {
  std::optional<Json> object;
  // The engine's answer may arrive as an object or as a string holding one as JSON. Anything else
  // leaves `object` empty and ends in the error branch below.
  if (value && value->is_object()) object = *value;
  else if (value && value->is_string())
    if (auto parsed = json::parse(value->get_ref<const std::string&>()); parsed && parsed->is_object()) object = *parsed;
  Answer answer;
  auto text = object ? json::str(*object, "text") : std::nullopt;
  // The text decides between success and failure: without it, counts and skipped tools are not
  // read, and with it, the `error` argument is ignored.
  if (!text) {
    answer.result.error = error ? *error : std::string("The page couldn't write the set.");
    return answer;
  }
  answer.text = std::move(*text);
  // A missing or non-integer "tools" leaves `written` at 0, which report words as nothing
  // exported.
  if (const Json* tools = json::member(*object, "tools"); tools && tools->is_number_integer())
    answer.result.written = tools->get<long long>();
  if (const Json* skipped = json::array(*object, "skipped"))
    for (const auto& tool : *skipped)
      if (tool.is_object())
        answer.result.skipped.push_back({json::str(tool, "name").value_or("tool"), json::str(tool, "reason").value_or("")});
  return answer;
}

// The mark is put in front unconditionally, so the text passed in must not begin with one already.
std::string fileBytes(std::string_view text) { return "\xEF\xBB\xBF" + std::string(text); }

std::expected<void, std::string> writeFile(const std::filesystem::path& file, std::string_view text) {
  if (auto written = DiskFile::writeAtomically(file, fileBytes(text)); !written)
    return std::unexpected(SaveError::describe(written.error(), file).message);
  return {};
}

std::string fileWhat(std::string_view fileName) { return "\u201C" + std::string(fileName) + "\u201D"; }

std::string setsWhat(std::size_t sets, std::string_view folderName) {
  return std::to_string(sets) + " tool set" + (sets == 1 ? "" : "s") + " in \u201C" + std::string(folderName) + "\u201D";
}

std::string leftOutLine(const std::vector<SkippedTool>& skipped) {
  std::vector<std::string> named;
  // Stops at the limit while the line below still counts all of them: 10 skipped tools give "Left
  // out (10): " with 8 names.
  for (std::size_t i = 0; i < skipped.size() && i < kLeftOutNamed; ++i)
    named.push_back(skipped[i].name + " (" + skipped[i].reason + ")");
  return "Left out (" + std::to_string(skipped.size()) + "): " + toolSetExportJoined(named, ", ");
}

Report report(const Written& result, std::string_view what) {
  // With nothing written the report gives one reason, the error if there is one, and does not list
  // the skipped tools.
  if (result.written <= 0)
    return {"Nothing exported", result.error ? *result.error : std::string("None of these tools can be written for Revu.")};
  Report r;
  r.title = "Exported " + std::to_string(result.written) + " tool" + (result.written == 1 ? "" : "s") + " to " +
            std::string(what);
  r.detail = "In Revu: Tool Chest \u25B8 Manage Tool Sets \u25B8 Import.";
  if (!result.skipped.empty()) r.detail += "\n\n" + leftOutLine(result.skipped);
  // An error can stand beside a success, as when some sets of a folder were written and others
  // failed.
  if (result.error) r.detail += "\n\n" + *result.error;
  return r;
}

void addUp(Written& totals, std::vector<std::string>& errorLines, std::string_view setTitle, const Written& one) {
  totals.written += one.written;
  totals.skipped.insert(totals.skipped.end(), one.skipped.begin(), one.skipped.end());
  // The error goes to errorLines and not to totals.error, which total fills in once all sets are
  // added.
  if (one.error) errorLines.push_back(std::string(setTitle) + ": " + *one.error);
}

Written total(Written totals, const std::vector<std::string>& errorLines) {
  // Replaces whatever error the totals carried, so errors have to come in through errorLines.
  totals.error = errorLines.empty() ? std::nullopt : std::optional(toolSetExportJoined(errorLines, "\n"));
  return totals;
}

}  // namespace quova::ToolSetExport
