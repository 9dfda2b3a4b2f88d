/*
 * Folds two successive changes into one, taking the later one's removals before its insertions so
 * that an id in both stays inserted.
 */
#include "core/document/ListChange.hpp"

namespace quova {

void ListChange::merge(const ListChange& later) {
  if (later.all) all = true;
  for (const auto& id : later.removed) {
    inserted.erase(id);
    edited.erase(id);
  }
  removed.insert(later.removed.begin(), later.removed.end());
  for (const auto& [id, position] : later.inserted) {
    inserted[id] = position;
    edited.erase(id);
  }
  for (const auto& [id, position] : later.edited) {
    // A row still to be added stays an insertion, now at the newer position.
    if (auto it = inserted.find(id); it != inserted.end())
      it->second = position;
    else
      edited[id] = position;
  }
}

}  // namespace quova
