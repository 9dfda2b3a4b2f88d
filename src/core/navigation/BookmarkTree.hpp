#pragma once
// The bookmarks pane's tree without widgets: built from the engine's flat outline, narrowed by a
// filter into a flat list of matches, and edited (insert, replace or append, delete, move by drag and
// drop, rename). Each edit answers what changed; the pane then hands `records()` to the engine.
//
// An outline that could not be read is not known: the tree then refuses every edit, so that a tree
// made from a failed read never replaces the document's bookmarks. Main thread only.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/navigation/BookmarkNode.hpp"

namespace quova {

class BookmarkTree {
 public:
  // The outline read from the engine: records in document order, each under the nearest record before
  // it of smaller "depth" (missing or not an integer: 0). The tree becomes known and unedited.
  void load(const Json& records);
  // No outline read for the file shown (a new file, or the read failed): empty and not known.
  void forget();
  bool known() const { return known_; }
  bool edited() const { return edited_; }
  // A change was handed on.
  void noteEdited() { edited_ = true; }

  const std::vector<BookmarkRef>& roots() const { return roots_; }
  bool empty() const { return roots_.empty(); }
  // Every bookmark at every level.
  std::size_t count() const;
  // The whole tree nested, one record per top-level bookmark.
  Json records() const;

  // The filter: the lower-cased query ("" for none) and, while one is active, the bookmarks whose
  // lower-cased title holds it, in pre-order, each on its own.
  bool filtering() const { return matches_.has_value(); }
  const std::vector<BookmarkRef>& matches() const { return filtering() ? *matches_ : roots_; }
  const std::string& query() const { return query_; }
  // Takes the text (any case); false when the lower-cased text is the query already.
  bool setQuery(std::string_view text);
  // Runs the query again over the tree as it is now.
  void applyQuery();

  // The nodes among `nodes` that have no ancestor among them, in their order.
  static std::vector<BookmarkRef> outermost(const std::vector<BookmarkRef>& nodes);

  // Adds a bookmark: after `anchor` among its siblings, or as its last child (the anchor then shows
  // open), or last at the top without an anchor. Ends the filter first. None when not known.
  BookmarkRef insert(const Json& record, const BookmarkRef& anchor, bool child);
  // Makes one top-level bookmark per record, replacing the tree or after it. Ends the filter first.
  bool setAll(const Json& records, bool replace);
  // Deletes these bookmarks, each with its subtree (a node under another one deleted goes with it);
  // the filter, when active, runs again. False when nothing was deleted.
  bool remove(const std::vector<BookmarkRef>& nodes);
  // Takes the node out of its parent's children (or the top level).
  void detach(const BookmarkRef& node);
  // A rename's new title: line feeds become blanks, the ends are trimmed; none when that is empty or
  // the title it had. Storing it is the caller's.
  static std::optional<std::string> renamed(std::string_view original, std::string_view typed);
  bool rename(const BookmarkRef& node, std::string_view typed);

  // Drag and drop: the dragged bookmarks may go under `target` (none: the top level) unless the target
  // is one of them or lies in the subtree of one of them.
  bool canDrop(const std::vector<BookmarkRef>& dragged, const BookmarkRef& target) const;
  // Moves the dragged bookmarks (outermost, in order) to `index` of the target's children (negative:
  // last); index counts positions before anything moves. Answers the moved nodes (none when refused).
  std::vector<BookmarkRef> drop(const std::vector<BookmarkRef>& dragged, const BookmarkRef& target, long long index);

 private:
  std::vector<BookmarkRef>& listOf(const BookmarkRef& parent);
  void endFilter();

  std::vector<BookmarkRef> roots_;
  std::optional<std::vector<BookmarkRef>> matches_;
  std::string query_;
  bool edited_ = false;
  bool known_ = false;
};

}  // namespace quova
