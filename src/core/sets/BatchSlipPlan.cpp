/*
 * Lists the PDFs of a folder tree and pairs one file per sheet key with the set's files. The order
 * newerIssue sorts into matters to plan, since of two equally ranked files the later in the list
 * wins. plan first groups that list by key, ranking rivals with revisionMark and laterRevision,
 * then walks the set, so pairs and ambiguities follow the set's order.
 */
#include "core/sets/BatchSlipPlan.hpp"

#include <algorithm>
#include <map>
#include <regex>

#include "core/document/SheetKey.hpp"
#include "core/sets/NaturalOrder.hpp"
#include "core/sets/SetListing.hpp"

namespace fs = std::filesystem;

namespace quova {

// The pattern knows lower-case letters alone, hence the lower-casing, and is anchored at the end
// of the name: "A-101_R03b.pdf" gives number "3" and letter 'b'.
std::optional<RevisionMark> revisionMark(const fs::path& file) {
  std::string name = file.filename().stem().string();
  for (auto& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static const std::regex mark(R"([\s_-]*(rev(ision)?|r)[\s_-]*(\d+)([a-z]?)$)");
  std::smatch m;
  if (!std::regex_search(name, m, mark)) return std::nullopt;
  RevisionMark out;
  out.number = m[3].str();
  // For "000" the search finds nothing and the minimum erases the whole text, so revision zero is
  // an empty number and ranks below any other.
  out.number.erase(0, std::min(out.number.find_first_not_of('0'), out.number.size()));
  if (m[4].length()) out.letter = m[4].str()[0];
  return out;
}

bool laterRevision(const std::optional<RevisionMark>& a, const std::optional<RevisionMark>& b) {
  if (!a) return false;
  if (!b) return true;
  // Without leading zeros the longer number is the larger: "10" beats "9", and no length of digits
  // can overflow.
  if (a->number.size() != b->number.size()) return a->number.size() > b->number.size();
  if (a->number != b->number) return a->number > b->number;
  return a->letter > b->letter;
}

namespace BatchSlipPlan {

std::vector<NewerFile> newerIssue(const fs::path& folder) {
  std::vector<NewerFile> out;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) return out;
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const auto& entry = *it;
    if (SetListing::isHidden(entry.path())) {
      // Skipping the entry alone would still walk into the hidden folder.
      if (entry.is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (!SetListing::isPdfName(entry.path()) || entry.is_directory(ec)) continue;
    NewerFile file{entry.path(), {}};
    // A time that cannot be read becomes the earliest one, so the file stays listed but loses on
    // date.
    file.modified = entry.last_write_time(ec);
    out.push_back(std::move(file));
  }
  std::stable_sort(out.begin(), out.end(), [](const NewerFile& a, const NewerFile& b) {
    return naturalLess(a.path.string(), b.path.string());
  });
  return out;
}

SlipPlan plan(const std::vector<fs::path>& setFiles, const std::vector<NewerFile>& newer) {
  // Every newer file by key; the chosen one of a key is the latest issue, then the newest file, then
  // the one found last.
  struct Candidates {
    // These point into `newer`, which must stay unchanged while the plan is made.
    std::vector<const NewerFile*> files;
    const NewerFile* chosen = nullptr;
  };
  std::map<std::string, Candidates> byKey;
  for (const auto& file : newer) {
    auto& c = byKey[sheetKey(file.path)];
    c.files.push_back(&file);
    if (!c.chosen) {
      c.chosen = &file;
      continue;
    }
    auto mine = revisionMark(file.path), theirs = revisionMark(c.chosen->path);
    // Dates count only when neither mark is later: R10 replaces R9 even if its file is older.
    if (laterRevision(mine, theirs) || (!laterRevision(theirs, mine) && file.modified >= c.chosen->modified))
      c.chosen = &file;
  }

  SlipPlan out;
  out.distinctKeys = byKey.size();
  std::vector<std::string> reported;
  for (const auto& current : setFiles) {
    auto key = sheetKey(current);
    auto found = byKey.find(key);
    if (found == byKey.end()) continue;
    const auto& c = found->second;
    out.pairs.push_back({current, c.chosen->path});
    // Set files sharing a key each get a pair, but the ambiguity is reported once.
    if (c.files.size() > 1 && std::find(reported.begin(), reported.end(), key) == reported.end()) {
      reported.push_back(key);
      SlipAmbiguity a{key, c.chosen->path, {}};
      for (const auto* f : c.files)
        if (f != c.chosen) a.passedOver.push_back(f->path);
      out.ambiguities.push_back(std::move(a));
    }
  }
  return out;
}

}  // namespace BatchSlipPlan
}  // namespace quova
