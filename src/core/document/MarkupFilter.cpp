/*
 * Decides from the records' JSON fields which ones are listed, and folds group members under their
 * head by position. collapseGroups runs the same fold and then copies the records out.
 */
#include "core/document/MarkupFilter.hpp"

#include <unordered_set>

#include "core/foundation/UnicodeText.hpp"

namespace quova {

bool MarkupFilter::isListed(const Json& record) {
  auto* type = json::text(record, "type");
  if (!type || *type != "unknown") return true;
  auto* subject = json::text(record, "subject");
  return subject && !unicode::trimmed(*subject, false).empty();
}

MarkupFilter::Fold MarkupFilter::foldGroups(const std::vector<const Json*>& records) {
  Fold fold;
  // Heads are gathered in a pass of their own because a member may stand before its head in the
  // list.
  std::unordered_set<std::string_view> heads;
  for (const Json* r : records) {
    auto* id = json::text(*r, "id");
    auto* group = json::text(*r, "group");
    if (id && group && *id == *group) heads.insert(*id);
  }
  fold.rows.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Json& r = *records[i];
    auto* group = json::text(r, "group");
    // Records a, b and c with groups a, a and x give rows 0 and 2 and members a: 1; c keeps its
    // row because no head x is present.
    if (group && !heads.empty() && heads.contains(*group)) {
      auto* id = json::text(r, "id");
      if (!id || *id != *group) {
        fold.members[*group].push_back(i);
        continue;
      }
    }
    fold.rows.push_back(i);
  }
  return fold;
}

MarkupFilter::Collapsed MarkupFilter::collapseGroups(const std::vector<Json>& records) {
  std::vector<const Json*> refs;
  refs.reserve(records.size());
  for (const auto& r : records) refs.push_back(&r);
  Fold fold = foldGroups(refs);
  Collapsed out;
  out.rows.reserve(fold.rows.size());
  for (auto i : fold.rows) out.rows.push_back(records[i]);
  for (auto& [group, members] : fold.members) {
    auto& list = out.members[group];
    for (auto i : members) list.push_back(records[i]);
  }
  return out;
}

}  // namespace quova
