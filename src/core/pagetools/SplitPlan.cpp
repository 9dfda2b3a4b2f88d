/*
 * Builds the options for a split plan, judges the engine's answer against the output folder and
 * prepares the run's entries and closing texts. readPlan is the centre: it turns the answer into a
 * View holding the entries, the refused rows, one summary and whether Split may run. runEntries
 * then takes those entries and repeats the check on each name, but leaves duplicates to readPlan.
 * Both rest on nameProblem and DocumentRequest::inFolder, so a name is judged alike before and
 * during the run.
 */
#include "core/pagetools/SplitPlan.hpp"

#include <set>

#include "core/doctools/DocTools.hpp"
#include "core/document/DocumentRequest.hpp"
#include "core/pagetools/PageTools.hpp"

namespace quova::SplitPlan {

namespace fs = std::filesystem;

const std::array<Mode, 4>& modes() {
  static const std::array<Mode, 4> all{{{"Sheet ranges", "ranges"},
                                        {"Every N sheets", "every"},
                                        {"Top-level bookmarks", "bookmarks"},
                                        {"Sheet-name prefix (A-, S-, M-\u2026)", "prefix"}}};
  return all;
}

int modeIndex(const Json& remembered) {
  const std::string id = json::str(remembered, "mode").value_or("prefix");
  for (size_t i = 0; i < modes().size(); ++i)
    if (modes()[i].id == id) return static_cast<int>(i);
  // An unknown id gives the last entry, which is also “prefix”, so both fallbacks come to index 3.
  return static_cast<int>(modes().size()) - 1;
}

// An index past the end gives the first mode too, so the result is always one of the listed ids.
std::string_view modeId(int index) {
  return index >= 0 && index < static_cast<int>(modes().size()) ? modes()[static_cast<size_t>(index)].id : modes()[0].id;
}

long long readEvery(std::string_view text) {
  size_t at = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    at = 1;
  }
  // The first test catches empty text and a lone sign. The limit of 12 digits, leading zeros
  // included, keeps the sum below from overflowing.
  if (at == text.size() || text.size() - at > 12) return 1;
  long long n = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return 1;
    n = n * 10 + (text[at] - '0');
  }
  if (negative) n = -n;
  // Zero and negative numbers are raised to 1: “+7” gives 7, while “-3” and “0” give 1.
  return n < 1 ? 1 : n;
}

Json planOptions(int modeIndex, const std::string& ranges, const std::string& every, const std::string& base) {
  return Json{{"mode", std::string(modeId(modeIndex))}, {"ranges", ranges}, {"every", readEvery(every)}, {"base", base}};
}

// Same fields as the plan options without the base name, and the count is stored as read, not as
// typed: “abc” is remembered as 1.
Json rememberedOptions(int modeIndex, const std::string& ranges, const std::string& every) {
  return Json{{"mode", std::string(modeId(modeIndex))}, {"ranges", ranges}, {"every", readEvery(every)}};
}

std::string nameProblem(std::string_view name) {
  bool control = false;
  // The bytes are taken as unsigned because, where char is signed, the bytes of accented letters
  // in UTF-8 would be negative and pass for control characters.
  for (unsigned char c : name) control = control || c < 0x20 || c == 0x7f;
  if (control || !DocumentRequest::inFolder("/", name)) return "is not one plain file name";
  return {};
}

namespace {
std::string splitPlanPlural(long long n, const std::string& word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }
std::string splitPlanQuoted(const std::string& name) { return "\u201c" + name + "\u201d"; }
}  // namespace

View readPlan(const std::optional<Json>& value, const std::optional<std::string>& error, const Place& place) {
  View view;
  // An error ends the reading here: its text is the summary, the table stays empty and Split stays
  // off.
  if (error) {
    view.summary = *error;
    view.error = true;
    return view;
  }
  const Json answer = DocTools::parse(value);
  if (const Json* files = json::array(answer, "files"))
    for (const auto& f : *files) view.files.push_back(f);
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::optional<std::string> badName, twice;
  for (size_t row = 0; row < view.files.size(); ++row) {
    auto name = json::str(view.files[row], "name");
    // A row without a name stays in the table but is neither refused nor looked up in the folder.
    if (!name) continue;
    names.push_back(*name);
    if (!nameProblem(*name).empty()) {
      view.refused.push_back(row);
      if (!badName) badName = *name;
    } else if (!seen.insert(*name).second) {
      // Only the later rows of a repeated name are marked: for A, B, A that is row 2, counting
      // from 0. Malformed names never enter the set, so they are not also reported as duplicates.
      view.refused.push_back(row);
      if (!twice) twice = *name;
    }
  }
  long long existing = 0;
  bool ownFile = false;
  // Without a folder there is nothing to compare with, so no replacements are counted and the
  // document's own file can't be matched.
  if (place.folder)
    for (const auto& name : names) {
      auto target = DocumentRequest::inFolder(*place.folder, name);
      if (!target) continue;
      if (place.exists && place.exists(*target)) ++existing;
      // Both paths are normalised as text, without reading the disk, so “/a/./b.pdf” matches
      // “/a/b.pdf”.
      if (place.document && !ownFile && target->lexically_normal() == place.document->lexically_normal()) ownFile = true;
    }
  // The engine's own count is preferred, with the document's page count when the answer has none.
  const long long sheets = json::integer(answer, "sheets").value_or(place.pageCount);
  std::string summary = splitPlanPlural(static_cast<long long>(view.files.size()), "file") + " from " + splitPlanPlural(sheets, "sheet") + ".";
  if (existing > 0)
    summary += " " + std::to_string(existing) + " already exist" + (existing == 1 ? "s" : "") +
               " in that folder and will be replaced (the old one kept in .quova).";
  // One problem is shown at a time: a malformed name, then a duplicate, then the document's own
  // file. The refused rows still cover both of the first two kinds. Split stays off in these
  // branches because its default is false.
  if (badName) {
    view.summary = "The name " + splitPlanQuoted(*badName) + " is not one plain file name: it can't be written into the folder.";
    view.error = true;
  } else if (twice) {
    view.summary = "The name " + splitPlanQuoted(*twice) + " is planned twice: one file would replace the other.";
    view.error = true;
  } else if (ownFile) {
    view.summary = "One of the names is this document's own file. Change \u201cNames start\u201d.";
    view.error = true;
  } else {
    view.summary = summary;
    // A plan without problems still needs at least one file and a chosen folder.
    view.splitEnabled = !view.files.empty() && place.folder.has_value();
  }
  return view;
}

std::string sheetsText(const Json& entry) {
  std::vector<std::string> labels = json::strings(entry, "labels").value_or(std::vector<std::string>{});
  // One label stands alone. Labels A-1, A-2 and A-3 give “A-1 to A-3 (3)”.
  if (labels.size() == 1) return labels[0];
  const std::string first = labels.empty() ? "" : labels.front();
  const std::string last = labels.empty() ? "" : labels.back();
  return first + " to " + last + " (" + std::to_string(labels.size()) + ")";
}

std::string folderText(const std::optional<fs::path>& folder, const fs::path& home) {
  return folder ? PageTools::shortPath(*folder, home) : "Choose a folder";
}

std::optional<std::vector<Json>> runEntries(const std::vector<Json>& files, const fs::path& folder,
                                            const std::function<std::string(const fs::path&)>& address) {
  // All targets are worked out before any address is asked for, so a refused name ends the run
  // with no call to address.
  std::vector<fs::path> targets;
  for (const auto& f : files) {
    const std::string name = json::str(f, "name").value_or("Part.pdf");
    auto target = DocumentRequest::inFolder(folder, name);
    if (!nameProblem(name).empty() || !target) return std::nullopt;
    targets.push_back(*target);
  }
  std::vector<Json> out;
  for (size_t i = 0; i < files.size(); ++i) {
    // An entry that isn't an object is replaced by an empty one so that “to” can be set on it.
    Json entry = files[i].is_object() ? files[i] : Json::object();
    entry["to"] = address(targets[i]);
    out.push_back(std::move(entry));
  }
  return out;
}

// The paths are built from the plan's names alone; the disk isn't consulted.
std::vector<fs::path> written(const std::vector<Json>& files, const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& f : files)
    if (auto name = json::str(f, "name"))
      if (auto target = DocumentRequest::inFolder(folder, *name)) out.push_back(*target);
  return out;
}

namespace {
std::string splitPlanAsItComes(const Json& answer, std::string_view key, const std::string& otherwise) {
  const Json* v = json::member(answer, key);
  if (!v || v->is_null()) return otherwise;
  // Text is returned as it is because dump would put quotes around it. Other values are dumped, so
  // the number 3 gives “3”.
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}
}  // namespace

Result result(const Json& answer, size_t plannedNames, const fs::path& folder) {
  Result r;
  r.line = "[splitdoc] wrote " + splitPlanAsItComes(answer, "files", "0") + " files to " + folder.string() + "\n";
  // Without a count in the answer, the message falls back to the number of planned names, while
  // the log line above falls back to 0.
  r.message = "Split into " + splitPlanAsItComes(answer, "files", std::to_string(plannedNames)) + " files";
  const auto bytes = json::integer(answer, "bytes").value_or(0);
  fs::path shown = folder;
  if (!shown.has_filename()) shown = shown.parent_path();
  r.detail = splitPlanAsItComes(answer, "pages", "0") + " sheets, " + DocTools::size(bytes) + ", in \u201c" +
             shown.filename().string() + "\u201d.";
  return r;
}

}  // namespace quova::SplitPlan
