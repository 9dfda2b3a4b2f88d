#pragma once
// What changed in the mirror's markup list: the panes update rows in place from it, or rebuild.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quova {

struct ListChange {
  // Everything may have changed; the panes rebuild.
  bool all = false;
  // Markup id to its position in the list: records replaced in place.
  std::unordered_map<std::string, std::size_t> edited;
  // Markup id to its position: records that are new or moved.
  std::unordered_map<std::string, std::size_t> inserted;
  // Ids of records that are gone.
  std::unordered_set<std::string> removed;

  static ListChange everything() {
    ListChange c;
    c.all = true;
    return c;
  }

  bool isEmpty() const { return !all && edited.empty() && inserted.empty() && removed.empty(); }
  // Rows came or went (`all` alone does not make a change structural).
  bool structural() const { return !inserted.empty() || !removed.empty(); }

  // Folds a later change into this one.
  void merge(const ListChange& later);

  bool operator==(const ListChange&) const = default;
};

}  // namespace quova
