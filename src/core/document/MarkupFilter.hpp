#pragma once
// Which markup records the markups list shows, and how a group folds into its head's row.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

struct MarkupFilter {
  // False only for a record of type "unknown" whose subject is blank: empty, missing, or only spaces
  // and tabs (a line break counts as text). True otherwise, also when "type" is missing.
  static bool isListed(const Json& record);

  // Positions into the given records: the rows left after folding, and for each group id the
  // positions of its members (the head not included), in list order. A group is a head record
  // whose "group" equals its "id"; a member is another record whose "group" names a head that
  // is among the records.
  struct Fold {
    std::vector<std::size_t> rows;
    std::unordered_map<std::string, std::vector<std::size_t>> members;
  };
  static Fold foldGroups(const std::vector<const Json*>& records);

  // The same as copies of the records.
  struct Collapsed {
    std::vector<Json> rows;
    std::unordered_map<std::string, std::vector<Json>> members;
  };
  static Collapsed collapseGroups(const std::vector<Json>& records);
};

}  // namespace quova
