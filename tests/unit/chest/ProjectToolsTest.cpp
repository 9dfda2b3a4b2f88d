// The Tool Chest window's Project Tools pull-down, what a share or a removal sends, and the check of
// project tools before they are armed.
#include <gtest/gtest.h>

#include "core/chest/ProjectTools.hpp"

using namespace quova;
using Item = ProjectTools::Item;

namespace {

// The share item can be chosen only with both a subject and a link. Without a subject its hint
// asks for a selection; without a link the hint names the missing project and a note on how to
// connect follows as a second item.
TEST(ProjectTools, TheShareItemFollowsTheSelectionAndTheLink) {
  struct Case {
    std::optional<std::string> subject;
    bool linked;
    std::vector<Item> items;
  } cases[] = {
      {"\u201CDoor tag\u201D", true,
       {{Item::Kind::share, "Share \u201CDoor tag\u201D with Project\u2026", true,
         "Send \u201CDoor tag\u201D to the project\u2019s shared tools", nullptr}}},
      {std::nullopt, true,
       {{Item::Kind::share, "Share with Project\u2026", false, "Select a tool or a set in the list first", nullptr}}},
      {"\u201CWalls\u201D", false,
       {{Item::Kind::share, "Share \u201CWalls\u201D with Project\u2026", false,
         "This document isn\u2019t connected to a sync project", nullptr},
        {Item::Kind::note, "Connect this document to a sync project to share tools", false,
         "Document \u25B8 Sync connects a document to a project", nullptr}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ProjectTools::menu(c.subject, c.linked, {}), c.items) << c.subject.value_or("-");
}

TEST(ProjectTools, ProjectToolsAreListedForRemovalWithTheirKeysAndRemoveAllSendsEveryIndex) {
  // The second tool has no set, and the third has no name and a number for its set, to show how
  // incomplete entries are listed.
  std::vector<Json> tools = {Json{{"set", "Walls"}, {"name", "Partition"}}, Json{{"name", "Tag"}},
                             Json{{"set", 3}, {"type", "rect"}}};
  auto items = ProjectTools::menu(std::nullopt, true, tools);
  // One share item, three tools and the item that removes them all make five.
  ASSERT_EQ(items.size(), 5u);
  // The key is an array holding one object with the tool's name and set, so a single removal names
  // its tool instead of giving a position.
  EXPECT_EQ(items[1], (Item{Item::Kind::remove, "Walls \u25B8 Partition", true, "",
                            Json::parse(R"([{"name":"Partition","set":"Walls"}])")}));
  EXPECT_EQ(items[2], (Item{Item::Kind::remove, "Tag", true, "", Json::parse(R"([{"name":"Tag","set":null}])")}));
  // A missing name becomes empty text, and a set that isn't text becomes null, the same as no set.
  EXPECT_EQ(items[3].key, Json::parse(R"([{"name":"","set":null}])"));
  // Removing all sends positions, one for each of the three tools, so it doesn't depend on their
  // names.
  EXPECT_EQ(items[4], (Item{Item::Kind::removeAll, "Remove All Project Tools", true, "", Json::array({0, 1, 2})}));
}

TEST(ProjectTools, SharedEntriesCarryTheirSetOrNoneForMyTools) {
  ToolChestModel model(false, {}, {});
  // An entry whose set is empty text goes to My Tools, which comes first in sets(); Walls follows.
  // The indices 0 and 1 below rely on that order.
  model.load({Json{{"name", "Loose"}, {"type", "pen"}, {"set", ""}}, Json{{"name", "A"}, {"type", "rect"}, {"set", "Walls"}},
              Json{{"name", "B"}, {"type", "line"}, {"set", "Walls"}}});
  const auto mine = model.sets()[0], walls = model.sets()[1];
  // The set key is dropped for a tool of My Tools, while tools of a named set keep theirs, as the
  // next check shows.
  EXPECT_EQ(ProjectTools::sharedEntries({mine, mine->tools[0]}), (std::vector<Json>{{{"name", "Loose"}, {"type", "pen"}}}));
  EXPECT_EQ(ProjectTools::sharedEntries(ToolChestModel::ofSet(walls)),
            (std::vector<Json>{{{"name", "A"}, {"type", "rect"}, {"set", "Walls"}}, {{"name", "B"}, {"type", "line"}, {"set", "Walls"}}}));
  EXPECT_TRUE(ProjectTools::sharedEntries({}).empty());
  // The selection pairs Walls with a tool that belongs to My Tools. A tool that isn't in its
  // selected set gives nothing to share.
  EXPECT_TRUE(ProjectTools::sharedEntries({walls, mine->tools[0]}).empty());
  // With a tool selected the subject is the tool's name; with only a set selected it is the set's
  // name.
  EXPECT_EQ(ProjectTools::subject({walls, walls->tools[1]}), "\u201CB\u201D");
  EXPECT_EQ(ProjectTools::subject(ToolChestModel::ofSet(mine)), "\u201CMy Tools\u201D");
}

TEST(ProjectTools, TheShareQuestionNamesTheToolOrCountsThemAndWarnsOfSignatures) {
  const std::string detail = "Everyone in the project sees them under Tool Chest \u25B8 Project Tools while a document of the "
                             "project is open. A tool there with the same name and set is replaced.";
  auto one = ProjectTools::shareQuestion({Json{{"name", "Door tag"}}}, "Tower B");
  EXPECT_EQ(one.title, "Share \u201CDoor tag\u201D with Tower B?");
  EXPECT_EQ(one.detail, detail);
  // A snapshot with an image in its preset is enough to count as a signature picture here; it has
  // neither a set nor a signature record.
  const Json signature = {{"type", "snapshot"}, {"preset", {{"image", "data:image/png;base64,AAAA"}}}};
  // All four entries count in the title, but only the two signatures count in the warning.
  auto four = ProjectTools::shareQuestion({signature, Json::object(), Json::object(), signature}, std::nullopt);
  EXPECT_EQ(four.title, "Share 4 tools with the project?");
  EXPECT_EQ(four.detail, detail + "\n\nThis set contains 2 signature pictures, which will be readable by anyone who has the file.");
  // A single entry without a name is called Tool in the question.
  EXPECT_EQ(ProjectTools::shareQuestion({Json::object()}, "P").title, "Share \u201CTool\u201D with P?");
}

TEST(ProjectTools, OnlyCatalogueTypesAndPicturesStampsAndPlacedDrawingsAreArmed) {
  // The type has to match a known one exactly, including its case: rect is armed and Rect is not.
  // A type that is a number, or is missing, is refused rather than raising an error.
  struct Case {
    Json entry;
    bool armable;
  } cases[] = {
      {{{"type", "rect"}}, true},
      {{{"type", "measureArea"}}, true},
      {{{"type", "stamp"}}, true},
      {{{"type", "snapshot"}}, true},
      {{{"type", "place"}}, true},
      {{{"type", "x'); alert(1); ('"}}, false},
      {{{"type", "Rect"}}, false},
      {{{"type", 4}}, false},
      {Json::object(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ProjectTools::armable(c.entry), c.armable) << c.entry.dump();
  // The script refers to its argument by the name arg, so the tools themselves are never written
  // into the script text.
  EXPECT_EQ(ProjectTools::call("remove"), "return window.quova.projectTools.remove(arg)");
  EXPECT_EQ(ProjectTools::failureTitle("share"), "The tools weren\u2019t shared");
  EXPECT_EQ(ProjectTools::failureTitle("remove"), "Project Tools weren\u2019t changed");
}

}  // namespace
