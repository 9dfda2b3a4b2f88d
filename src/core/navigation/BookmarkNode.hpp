#pragma once
// One bookmark of a document's outline, as the bookmarks pane edits it: the record the engine gave
// (without "depth" and "children", every other key kept as it came), its children in order and its
// parent. Read from the engine as a flat list with depths; written back nested, with "children".
//
// The list of top-level nodes owns the tree (children are held strongly, the parent weakly). Main
// thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

// A bookmark being followed or drawn: what the rest of the window needs of it.
struct BookmarkRow {
  std::string title;
  std::optional<long long> page;  // the 0-based sheet it goes to
  long long depth = 0;            // 0 at the top
  std::optional<std::string> url; // a web or mail address it opens instead
  Json item = Json::object();     // the engine's record, unchanged
};

class BookmarkNode {
 public:
  // A node of `record`, without children or parent; a record that is no object counts as empty.
  explicit BookmarkNode(const Json& record);

  Json item;
  std::vector<std::shared_ptr<BookmarkNode>> children;
  std::weak_ptr<BookmarkNode> parent;

  // "title" when it is text, else "Untitled"; a rename stores the text under "title".
  std::string title() const;
  void setTitle(const std::string& title);
  // "page" when it is an integer.
  std::optional<long long> page() const;
  // The number of ancestors.
  long long depth() const;
  BookmarkRow row() const;
  // The nested record: the item plus "children" for a node with children; a leaf loses "open".
  Json json() const;
  // True when this node is `other`'s parent, its parent's parent, and so on; never for itself.
  bool isAncestor(const BookmarkNode& other) const;
};

using BookmarkRef = std::shared_ptr<BookmarkNode>;

}  // namespace quova
