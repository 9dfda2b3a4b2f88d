#include "app/sets/DocSets.hpp"

#include <algorithm>
#include <utility>

#include "app/document/Doc.hpp"
#include "app/sets/BatchSlip.hpp"

namespace quova {

DocSets& DocSets::of(Doc& doc) {
  // Keyed by the controller itself: an entry goes when its controller has gone.
  static std::vector<std::pair<std::weak_ptr<Doc>, std::unique_ptr<DocSets>>> states;
  std::erase_if(states, [](const auto& s) { return s.first.expired(); });
  std::weak_ptr<Doc> key = doc.weak_from_this();
  for (auto& [owner, state] : states)
    if (!owner.owner_before(key) && !key.owner_before(owner)) return *state;
  states.emplace_back(key, std::make_unique<DocSets>());
  return *states.back().second;
}

}  // namespace quova
