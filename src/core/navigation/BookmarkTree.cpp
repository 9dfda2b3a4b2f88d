/*
 * Keeps the outline as a tree of shared nodes, with a filter beside it that holds a flat list of
 * matches into the same nodes. load makes the tree known and forget makes it unknown, in which
 * state insert, setAll, remove, rename and drop refuse to work. Edits relink nodes through listOf,
 * which treats the top level as the children of no parent. They do not set the edited flag; the
 * caller does so with noteEdited.
 */
#include "core/navigation/BookmarkTree.hpp"

#include <algorithm>
#include <functional>
#include <utility>

#include "core/foundation/UnicodeText.hpp"

namespace quova {

namespace {
std::size_t countOf(const std::vector<BookmarkRef>& nodes) {
  std::size_t n = 0;
  for (const auto& node : nodes) n += 1 + countOf(node->children);
  return n;
}

void walk(const std::vector<BookmarkRef>& nodes, const std::function<void(const BookmarkRef&)>& visit) {
  for (const auto& node : nodes) {
    visit(node);
    walk(node->children, visit);
  }
}

bool contains(const std::vector<BookmarkRef>& nodes, const BookmarkRef& node) {
  return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}
}  // namespace

// The stack holds the chain of open ancestors with their depths, strictly rising. Depths 0, 2, 1
// put both later records under the first: the 1 pops the 2 and finds the 0 on top. A first record
// of any depth becomes a root, as the stack is empty.
void BookmarkTree::load(const Json& records) {
  std::vector<BookmarkRef> roots;
  std::vector<std::pair<long long, BookmarkRef>> stack;
  if (records.is_array())
    for (const auto& record : records) {
      auto node = std::make_shared<BookmarkNode>(record);
      const long long depth = static_cast<long long>(json::integer(record, "depth").value_or(0));
      while (!stack.empty() && stack.back().first >= depth) stack.pop_back();
      if (stack.empty()) {
        roots.push_back(node);
      } else {
        node->parent = stack.back().second;
        stack.back().second->children.push_back(node);
      }
      stack.emplace_back(depth, node);
    }
  roots_ = std::move(roots);
  edited_ = false;
  known_ = true;
  // The query outlives a load, so its matches must be found again among the new nodes; the old
  // list would keep the former ones alive.
  applyQuery();
}

void BookmarkTree::forget() {
  roots_.clear();
  edited_ = false;
  known_ = false;
  applyQuery();
}

std::size_t BookmarkTree::count() const { return countOf(roots_); }

Json BookmarkTree::records() const {
  Json out = Json::array();
  for (const auto& node : roots_) out.push_back(node->json());
  return out;
}

bool BookmarkTree::setQuery(std::string_view text) {
  std::string q = unicode::loweredCanonical(text);
  if (q == query_) return false;
  query_ = std::move(q);
  applyQuery();
  return true;
}

void BookmarkTree::applyQuery() {
  if (query_.empty()) {
    // No list at all means no filter, while an empty list means a filter that matched nothing;
    // filtering() relies on the difference.
    matches_.reset();
    return;
  }
  std::vector<BookmarkRef> found;
  walk(roots_, [&](const BookmarkRef& node) {
    if (unicode::loweredCanonical(node->title()).find(query_) != std::string::npos) found.push_back(node);
  });
  matches_ = std::move(found);
}

void BookmarkTree::endFilter() {
  query_.clear();
  matches_.reset();
}

std::vector<BookmarkRef> BookmarkTree::outermost(const std::vector<BookmarkRef>& nodes) {
  std::vector<BookmarkRef> out;
  for (const auto& node : nodes) {
    // Null entries and repeats are dropped here, so callers can go through the result without
    // checking.
    if (!node || contains(out, node)) continue;
    const bool under = std::any_of(nodes.begin(), nodes.end(), [&](const BookmarkRef& other) {
      return other && other != node && other->isAncestor(*node);
    });
    if (!under) out.push_back(node);
  }
  return out;
}

std::vector<BookmarkRef>& BookmarkTree::listOf(const BookmarkRef& parent) { return parent ? parent->children : roots_; }

// The parent link picks the list to take the node from, so it is cleared last. The node keeps its
// own children, and thus its subtree moves or goes with it.
void BookmarkTree::detach(const BookmarkRef& node) {
  auto& list = listOf(node->parent.lock());
  list.erase(std::remove(list.begin(), list.end(), node), list.end());
  node->parent.reset();
}

BookmarkRef BookmarkTree::insert(const Json& record, const BookmarkRef& anchor, bool child) {
  if (!known_) return nullptr;
  endFilter();
  auto node = std::make_shared<BookmarkNode>(record);
  if (!anchor) {
    roots_.push_back(node);
  } else if (child) {
    node->parent = anchor;
    anchor->children.push_back(node);
    anchor->item["open"] = true;
  } else {
    // A top-level anchor has no parent, so the lock gives null and listOf answers the roots.
    auto parent = anchor->parent.lock();
    node->parent = parent;
    auto& list = listOf(parent);
    auto at = std::find(list.begin(), list.end(), anchor);
    list.insert(at == list.end() ? at : at + 1, node);
  }
  return node;
}

bool BookmarkTree::setAll(const Json& records, bool replace) {
  if (!known_ || !records.is_array()) return false;
  endFilter();
  if (replace) roots_.clear();
  for (const auto& record : records) roots_.push_back(std::make_shared<BookmarkNode>(record));
  return true;
}

bool BookmarkTree::remove(const std::vector<BookmarkRef>& nodes) {
  if (!known_) return false;
  // The result holds its own references, which keep the nodes alive while their lists let go of
  // them.
  const auto doomed = outermost(nodes);
  if (doomed.empty()) return false;
  for (const auto& node : doomed) detach(node);
  // The flat list of a filter shows what is left.
  if (filtering()) applyQuery();
  return true;
}

std::optional<std::string> BookmarkTree::renamed(std::string_view original, std::string_view typed) {
  std::string text(typed);
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::string trimmed(unicode::trimmed(text, true));
  // Trimming comes after the line feeds are replaced, so a title typed as "Plan\n" against "Plan"
  // counts as unchanged.
  if (trimmed.empty() || trimmed == original) return std::nullopt;
  return trimmed;
}

bool BookmarkTree::rename(const BookmarkRef& node, std::string_view typed) {
  if (!known_ || !node) return false;
  auto title = renamed(node->title(), typed);
  if (!title) return false;
  node->setTitle(*title);
  return true;
}

bool BookmarkTree::canDrop(const std::vector<BookmarkRef>& dragged, const BookmarkRef& target) const {
  if (!known_ || dragged.empty()) return false;
  if (!target) return true;
  // Dropping a node on itself or into its own subtree would make a cycle of strong links, cut off
  // from the roots.
  return std::none_of(dragged.begin(), dragged.end(),
                      [&](const BookmarkRef& d) { return d == target || d->isAncestor(*target); });
}

std::vector<BookmarkRef> BookmarkTree::drop(const std::vector<BookmarkRef>& draggedNodes, const BookmarkRef& target,
                                            long long index) {
  const auto dragged = outermost(draggedNodes);
  if (!canDrop(dragged, target)) return {};
  auto& list = listOf(target);
  long long i = index < 0 ? static_cast<long long>(list.size()) : index;
  // Positions are taken before anything moves: the dragged ones above the drop point leave a gap.
  long long above = 0;
  // Only nodes already under the target shift the drop point. With A B C D, dragging A and C to
  // index 3 counts two above, so i becomes 1; B D is left and the result is B A C D.
  for (const auto& d : dragged) {
    if (d->parent.lock() != target) continue;
    auto at = std::find(list.begin(), list.end(), d);
    if (at != list.end() && at - list.begin() < i) ++above;
  }
  i -= above;
  // All are detached before any is inserted, so that i, reckoned for the list without them, holds
  // for the first insertion.
  for (const auto& d : dragged) detach(d);
  long long k = 0;
  for (const auto& d : dragged) {
    d->parent = target;
    // An index past the end is cut to the end; k keeps the dragged nodes in their given order.
    const long long at = std::min(i + k, static_cast<long long>(list.size()));
    list.insert(list.begin() + std::max(0LL, at), d);
    ++k;
  }
  if (target) target->item["open"] = true;
  return dragged;
}

}  // namespace quova
