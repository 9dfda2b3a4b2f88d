/*
 * Wraps one outline record and derives the title, page, depth and nested form from it on each
 * call, so an edit to the record or the links shows at once. Depth and ancestry come from climbing
 * the weak parent links, which end at a top-level node.
 */
#include "core/navigation/BookmarkNode.hpp"

namespace quova {

BookmarkNode::BookmarkNode(const Json& record) : item(record.is_object() ? record : Json::object()) {
  // Position is held by the links alone; a stale "depth" or "children" would otherwise be written
  // back by json().
  item.erase("depth");
  item.erase("children");
}

std::string BookmarkNode::title() const { return quova::json::str(item, "title").value_or("Untitled"); }

void BookmarkNode::setTitle(const std::string& title) { item["title"] = title; }

std::optional<long long> BookmarkNode::page() const {
  auto p = quova::json::integer(item, "page");
  if (!p) return std::nullopt;
  return static_cast<long long>(*p);
}

long long BookmarkNode::depth() const {
  long long n = 0;
  for (auto p = parent.lock(); p; p = p->parent.lock()) ++n;
  return n;
}

BookmarkRow BookmarkNode::row() const { return BookmarkRow{title(), page(), depth(), quova::json::str(item, "url"), item}; }

Json BookmarkNode::json() const {
  Json out = item;
  if (children.empty()) {
    out.erase("open");
    return out;
  }
  Json list = Json::array();
  for (const auto& c : children) list.push_back(c->json());
  out["children"] = std::move(list);
  return out;
}

bool BookmarkNode::isAncestor(const BookmarkNode& other) const {
  for (auto p = other.parent.lock(); p; p = p->parent.lock())
    if (p.get() == this) return true;
  return false;
}

}  // namespace quova
