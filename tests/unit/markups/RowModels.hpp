#pragma once
// The markup rows of one sheet "A-101" of "/plans/A-101.pdf", sorted by a column.
#include <string>
#include <vector>

#include "core/markups/MarkupRowModel.hpp"

namespace quova::test {

inline MarkupRowModel sortedBy(const std::vector<Json>& markups, const std::string& key, std::vector<Json> columns = {}) {
  MarkupRowModel model;
  model.setSortKey(key);
  model.takeMarkups(markups, {"A-101"}, columns, std::string("/plans/A-101.pdf"));
  return model;
}

}  // namespace quova::test
