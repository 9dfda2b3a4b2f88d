/*
 * Checks the bookmark outline: how flat records with depths become a tree, and how filtering,
 * inserting, replacing, deleting, renaming and dropping change it. Most tests load records, look
 * nodes up by title, run one edit and compare the tree as a short text. Node handles found before
 * an edit are used again after it, so a move has to keep the same nodes. An outline that was never
 * read refuses inserts and replacements until a load makes it known.
 */
#include <gtest/gtest.h>

#include "core/navigation/BookmarkTree.hpp"

namespace quova {
namespace {

Json rec(const std::string& title, long long depth = 0) { return Json{{"title", title}, {"depth", depth}}; }

// The tree as "Title(child, child)" text.
std::string shape(const std::vector<BookmarkRef>& nodes) {
  // Siblings are joined by a space and a leaf gets no brackets, so A with children B and C gives
  // "A(B C)".
  std::string out;
  for (const auto& n : nodes) {
    if (!out.empty()) out += " ";
    out += n->title();
    if (!n->children.empty()) out += "(" + shape(n->children) + ")";
  }
  return out;
}

BookmarkTree loaded(const Json& records) {
  BookmarkTree tree;
  tree.load(records);
  return tree;
}

// The walk does not stop at a match, so with duplicate titles the last one in outline order wins.
// A title that is not there gives a null handle, so tests keep titles distinct.
BookmarkRef find(const BookmarkTree& tree, const std::string& title) {
  BookmarkRef found;
  // Held in a std::function because the lambda calls itself by name.
  std::function<void(const std::vector<BookmarkRef>&)> walk = [&](const std::vector<BookmarkRef>& nodes) {
    for (const auto& n : nodes) {
      if (n->title() == title) found = n;
      walk(n->children);
    }
  };
  walk(tree.roots());
  return found;
}

TEST(BookmarkNode, KeepsWhatItDoesNotReadAndWritesChildrenOnlyForParents) {
  Json record{{"title", 12}, {"page", "3"}, {"depth", 2}, {"children", Json::array({rec("X")})}, {"colour", "#FF0000"},
              {"open", false}};
  BookmarkNode leaf(record);
  EXPECT_EQ(leaf.title(), "Untitled");
  EXPECT_FALSE(leaf.page().has_value());
  EXPECT_FALSE(leaf.item.contains("depth"));
  EXPECT_FALSE(leaf.item.contains("children"));
  // The title 12 and the page "3" have the wrong types, so the readers fall back, yet both are
  // written out as they came. A leaf drops "open" along with the depth and children that the tree
  // itself holds.
  EXPECT_EQ(leaf.json(), (Json{{"title", 12}, {"page", "3"}, {"colour", "#FF0000"}}));
  leaf.setTitle("Renamed");
  EXPECT_EQ(leaf.json()["title"], "Renamed");

  auto tree = loaded(Json::array({Json{{"title", "P"}, {"open", false}, {"page", 0}}, rec("C", 1),
                                  Json{{"title", "Web"}, {"url", "https://example.com"}}}));
  const auto& p = tree.roots()[0];
  // With a child, P keeps "open" and gains "children". C comes out without its depth, since the
  // nesting already tells it.
  EXPECT_EQ(p->json(), (Json{{"title", "P"}, {"open", false}, {"page", 0}, {"children", Json::array({Json{{"title", "C"}}})}}));
  const auto row = tree.roots()[1]->row();
  EXPECT_EQ(row.url, "https://example.com");
  EXPECT_FALSE(row.page.has_value());
}

TEST(BookmarkNode, DepthAndAncestryFollowTheTreeNotTheRecords) {
  // Depths 0, 5, 9, 5 become 0, 1, 2, 1: gaps in the records do not survive, and B and D end up as
  // siblings.
  auto tree = loaded(Json::array({rec("A"), rec("B", 5), rec("C", 9), rec("D", 5)}));
  auto a = find(tree, "A"), b = find(tree, "B"), c = find(tree, "C"), d = find(tree, "D");
  EXPECT_EQ(a->depth(), 0);
  EXPECT_EQ(c->depth(), 2);
  EXPECT_TRUE(a->isAncestor(*c));
  EXPECT_FALSE(a->isAncestor(*a));
  EXPECT_FALSE(b->isAncestor(*d));
}

TEST(BookmarkTreeLoad, NestsEachRecordUnderTheNearestShallowerOne) {
  struct Case {
    std::vector<std::pair<std::string, long long>> records;
    std::string shape;
  };
  // In the first case C at 1 is shallower than B at 2, so it passes B and lands under A. A first
  // record at depth 3 has nothing above it and becomes a root.
  const Case cases[] = {
      {{{"A", 0}, {"B", 2}, {"C", 1}}, "A(B C)"},
      {{{"A", 3}, {"B", 0}}, "A B"},
      {{{"A", 0}, {"B", 1}, {"C", 2}, {"D", 1}, {"E", 0}}, "A(B(C) D) E"},
  };
  for (const auto& c : cases) {
    Json records = Json::array();
    for (const auto& [t, d] : c.records) records.push_back(rec(t, d));
    EXPECT_EQ(shape(loaded(records).roots()), c.shape);
  }
  // A missing or non-integer depth counts as 0.
  EXPECT_EQ(shape(loaded(Json::array({rec("A"), Json{{"title", "B"}, {"depth", "1"}}})).roots()), "A B");
}

TEST(BookmarkTreeFilter, MatchesEachTitleOnItsOwnFlatAndInOrder) {
  auto tree = loaded(Json::array({rec("Plans"), rec("Sections", 1), rec("Roof plan", 1), rec("Site"), rec("SECTION 2", 1)}));
  // The result tells whether the filter changed. "sec" after "SEC" returns false because case is
  // ignored.
  EXPECT_TRUE(tree.setQuery("SEC"));
  EXPECT_TRUE(tree.filtering());
  EXPECT_EQ(shape(tree.matches()), "Sections SECTION 2");
  EXPECT_FALSE(tree.setQuery("sec"));
  // A lone space is a real query and is not trimmed: it finds the titles that contain a space. The
  // empty string is what ends filtering.
  EXPECT_TRUE(tree.setQuery(" "));
  EXPECT_EQ(shape(tree.matches()), "Roof plan SECTION 2");
  EXPECT_TRUE(tree.setQuery(""));
  EXPECT_FALSE(tree.filtering());
}

TEST(BookmarkTreeInsert, GoesAfterTheAnchorAsItsChildOrLast) {
  auto tree = loaded(Json::array({rec("A"), rec("A1", 1), rec("A2", 1), rec("B")}));
  // The flag picks the place: false puts the new node right after the anchor as a sibling, true
  // puts it under the anchor.
  tree.insert(rec("N"), find(tree, "A1"), false);
  EXPECT_EQ(shape(tree.roots()), "A(A1 N A2) B");
  tree.insert(rec("K"), find(tree, "B"), true);
  EXPECT_EQ(shape(tree.roots()), "A(A1 N A2) B(K)");
  // The parent is opened as well, so its new child is not hidden in a closed branch.
  EXPECT_EQ(find(tree, "B")->item["open"], true);
  tree.setQuery("a");
  // Without an anchor the node goes last at the top level.
  auto z = tree.insert(rec("Z"), nullptr, false);
  EXPECT_EQ(shape(tree.roots()), "A(A1 N A2) B(K) Z");
  EXPECT_FALSE(tree.filtering()) << "an insert ends the filter";
  EXPECT_EQ(z->depth(), 0);
}

TEST(BookmarkTreeSetAll, ReplacesOrAppendsTopLevelBookmarks) {
  auto tree = loaded(Json::array({rec("A"), rec("B"), rec("C")}));
  // Depth 3 and the nested X are both ignored: each record becomes a top-level bookmark without
  // children.
  Json sheets = Json::array({rec("S1", 3), Json{{"title", "S2"}, {"children", Json::array({rec("X")})}}});
  EXPECT_TRUE(tree.setAll(sheets, false));
  EXPECT_EQ(shape(tree.roots()), "A B C S1 S2");
  EXPECT_TRUE(tree.setAll(sheets, true));
  EXPECT_EQ(shape(tree.roots()), "S1 S2");
}

TEST(BookmarkTreeDelete, TakesASubtreeOnceAndRefiltersWhatIsLeft) {
  auto tree = loaded(Json::array({rec("Plan A"), rec("Plan A1", 1), rec("Plan A2", 2), rec("Plan B")}));
  tree.setQuery("plan");
  // Plan A2 lies inside Plan A's subtree, so it is already gone with its ancestor when its own
  // turn comes. Naming both must not fail or remove anything twice.
  EXPECT_TRUE(tree.remove({find(tree, "Plan A"), find(tree, "Plan A2")}));
  EXPECT_EQ(shape(tree.roots()), "Plan B");
  EXPECT_EQ(tree.count(), 1u);
  EXPECT_EQ(shape(tree.matches()), "Plan B") << "the filtered list no longer shows deleted bookmarks";
  EXPECT_FALSE(tree.remove({}));
}

TEST(BookmarkTreeRename, JoinsLinesTrimsAndIgnoresEmptyOrUnchangedText) {
  struct Case {
    const char* typed;
    std::optional<std::string> title;
  };
  // No value means there is nothing to change. The line break turns into a space before the ends
  // are trimmed, which is why "  Roof \n" gives plain "Roof".
  const Case cases[] = {{"Ground\nfloor", "Ground floor"}, {"  Roof \n", "Roof"}, {"   ", std::nullopt}, {"Old", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(BookmarkTree::renamed("Old", c.typed), c.title) << c.typed;
}

TEST(BookmarkTreeDrop, MovesAmongSiblingsCountingTheGapsLeftAbove) {
  struct Case {
    std::vector<std::string> dragged;
    long long index;
    std::string shape;
  };
  // The index counts positions before the dragged nodes are lifted out. For A and B dropped at 3,
  // two gaps lie above, so they go in at 1 of "C D", giving "C A B D". An index of -1 means the
  // end.
  const Case cases[] = {
      {{"A", "B"}, 3, "C A B D"},
      {{"D"}, 0, "D A B C"},
      {{"A"}, 1, "A B C D"},
      {{"C"}, -1, "A B D C"},
  };
  for (const auto& c : cases) {
    auto tree = loaded(Json::array({rec("A"), rec("B"), rec("C"), rec("D")}));
    std::vector<BookmarkRef> dragged;
    for (const auto& t : c.dragged) dragged.push_back(find(tree, t));
    // A drop that changes nothing, such as A at 1, still returns the dragged nodes. An empty
    // result is kept for a refused drop.
    EXPECT_EQ(tree.drop(dragged, nullptr, c.index).size(), dragged.size());
    EXPECT_EQ(shape(tree.roots()), c.shape) << c.index;
  }
}

TEST(BookmarkTreeDrop, IntoALeafOrUpToTheTopButNeverIntoItself) {
  auto tree = loaded(Json::array({rec("P"), rec("C1", 1), rec("C2", 2), rec("Q")}));
  auto p = find(tree, "P"), c1 = find(tree, "C1"), c2 = find(tree, "C2"), q = find(tree, "Q");
  // Dropping P on itself or on its grandchild C2 would cut the branch off from the roots, so both
  // are refused and drop returns nothing.
  EXPECT_FALSE(tree.canDrop({p}, p));
  EXPECT_FALSE(tree.canDrop({p}, c2));
  EXPECT_TRUE(tree.drop({p}, c2, -1).empty());
  EXPECT_TRUE(tree.canDrop({c1}, nullptr));

  // C1 keeps its child C2 on the way up, and index 1 is the gap between P and Q.
  tree.drop({c1}, nullptr, 1);
  EXPECT_EQ(shape(tree.roots()), "P C1(C2) Q");
  tree.drop({p}, q, -1);
  EXPECT_EQ(shape(tree.roots()), "C1(C2) Q(P)");
  EXPECT_EQ(q->item["open"], true);
  // A parent dragged with its child takes the child along, once.
  auto moved = tree.drop({c1, c2}, nullptr, -1);
  EXPECT_EQ(moved.size(), 1u);
  EXPECT_EQ(shape(tree.roots()), "Q(P) C1(C2)");
}

TEST(BookmarkTreeKnown, AnOutlineThatWasNotReadRefusesEveryEdit) {
  BookmarkTree tree;
  tree.forget();
  EXPECT_FALSE(tree.known());
  EXPECT_EQ(tree.insert(rec("A"), nullptr, false), nullptr);
  EXPECT_FALSE(tree.setAll(Json::array({rec("A")}), true));
  EXPECT_TRUE(tree.empty());
  // Loading an empty list is enough to allow edits again: an outline with no bookmarks is not the
  // same as one that was not read.
  tree.load(Json::array());
  EXPECT_TRUE(tree.known());
  EXPECT_NE(tree.insert(rec("A"), nullptr, false), nullptr);
}

}  // namespace
}  // namespace quova
