/*
 * Prepares the set's sheet numbers for the engine's linking and words the question before it and
 * the report after it. The map decides both where links can lead and whether the question mentions
 * the set.
 */
#include "core/sets/SheetReferences.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "core/document/SheetKey.hpp"

namespace quova::SheetReferences {

namespace fs = std::filesystem;

namespace {

fs::path standardized(const fs::path& p) {
  std::error_code ec;
  fs::path absolute = fs::absolute(p, ec);
  return (ec ? p : absolute).lexically_normal();
}

// The normalised paths are compared first, which needs no file on disk. The file system is asked
// only when they differ, and recognises one file under two names, such as through a symbolic link;
// a failed lookup counts as different.
bool sameFile(const fs::path& a, const fs::path& b) {
  if (standardized(a) == standardized(b)) return true;
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

std::string upper(std::string s) {
  // The character is taken as unsigned because toupper is undefined for negative values, which
  // bytes outside ASCII can have.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

long long count(const Json& answer, const char* key) {
  if (!answer.is_object()) return 0;
  auto it = answer.find(key);
  return it != answer.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

}  // namespace

Json externalMap(const fs::path& document, const std::vector<fs::path>& setFiles) {
  Json map = Json::object();
  for (const auto& file : setFiles) {
    if (sameFile(file, document)) continue;
    std::string key = upper(sheetKey(file));
    // A file without a sheet key can't be a link's target and is skipped. Keys differing only in
    // case share an entry: "a-101" and "A-101" both become "A-101".
    if (!key.empty()) map[key] = file.filename().string();
  }
  return map;
}

std::string questionText(const Json& external) {
  const bool set = external.is_object() && !external.empty();
  return std::string("Every sheet number found in the text (like 12/A-512) becomes a clickable link to that sheet") +
         (set ? ", in this document or in another file of the set." : ".") +
         " Links from an earlier run are replaced. Save afterwards.";
}

Report report(const Json& answer) {
  return {"Linked " + std::to_string(count(answer, "links")) + " references",
          std::to_string(count(answer, "internal")) + " to sheets in this document, " +
              std::to_string(count(answer, "external")) + " to other files of the set."};
}

}  // namespace quova::SheetReferences
