// Tab groups of document windows: the setting, tab names, the window a new document joins, the
// developer picture of the groups and the new-tab button's plan.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/shell/TabGroups.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using namespace TabGroups;
using TabStepKind = NewTabStep::Kind;

// Only a stored boolean false turns tabs off; a missing value or one of another type, such as the
// string "no", counts as on.
TEST(OpenInTabs, AbsentOrMistypedMeansOn) {
  EXPECT_TRUE(openInTabs(std::nullopt));
  EXPECT_TRUE(openInTabs(Json("no")));
  EXPECT_TRUE(openInTabs(Json(true)));
  EXPECT_FALSE(openInTabs(Json(false)));
  EXPECT_EQ(modeName(modeFor(true)), "preferred");
  EXPECT_EQ(modeName(modeFor(false)), "automatic");
}

// The path decides the tab's name, not the title: with a path its last component is used, without
// one the title is taken unshortened.
TEST(TabName, FileNameElseTheWholeTitle) {
  const std::string title = "A-101.pdf  \u2014  sheet 2 of 3";
  EXPECT_EQ(tabName(title, std::string("/plans/A-101.pdf")), "A-101.pdf");
  EXPECT_EQ(tabName(title, std::nullopt), title);
  EXPECT_EQ(tabName("Quova PDF", std::nullopt), "Quova PDF");
}

TEST(FrontWindow, KeyThenMainThenFirstVisibleAmongCandidates) {
  struct Case {
    const char* what;
    std::vector<WindowState> stack;
    std::optional<int> expected;
  };
  // The fields of a window are its id, whether it is a candidate, key, main and visible, listed
  // front to back. In the second case window 1 is key but no candidate, so the main window 2 is
  // chosen.
  const std::vector<Case> cases{
      {"the key window", {{1, true, false, false, true}, {2, true, true, true, true}}, 2},
      {"the main window when the key one is not a document's", {{1, false, true, false, true}, {2, true, false, true, true}}, 2},
      {"the new document's own key window is excluded", {{1, false, true, true, true}, {2, true, false, false, true}}, 2},
      {"the first visible front to back", {{1, true, false, false, false}, {2, true, false, false, true}, {3, true, false, false, true}}, 2},
      {"a hidden window that is neither key nor main is never chosen", {{1, true, false, false, false}}, std::nullopt},
      {"no other document window", {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(frontWindow(c.stack), c.expected) << c.what;
}

TEST(Describe, EachGroupOnceInTheOrderOfItsFirstDocument) {
  // A.pdf and B.pdf share a group (A selected); C.pdf is alone; the third document is B's.
  std::vector<DocGroup> docs{{7, {"A.pdf", "B.pdf"}, 0}, {9, {"C.pdf"}, 0}, {7, {"A.pdf", "B.pdf"}, 0}};
  // Group 7 appears twice in the input but once in the text, at the place of its first document.
  // The star marks the tab at the group's selected index.
  EXPECT_EQ(describe(docs), "[A.pdf*, B.pdf] [C.pdf*]");
  EXPECT_EQ(describe({{1, {"", "B.pdf"}, 1}}), "[untitled, B.pdf*]");
  EXPECT_EQ(describe({}), "");
}

// Works on real files in a temporary folder, because matching a symbolic link to its target needs
// the file system.
class NewTabs : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of one another's folder.
    dir = fs::temp_directory_path() / ("quova-newtabs-" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left, since creating a symlink
    // over an existing one would throw.
    fs::remove_all(dir);
    // The subfolder must exist for the path "sub/../a.pdf" to resolve through it.
    fs::create_directories(dir / "sub");
    for (auto name : {"a.pdf", "b.pdf", "c.pdf"}) std::ofstream(dir / name) << "%PDF-1.4\n";
    fs::create_symlink(dir / "a.pdf", dir / "link.pdf");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string at(const std::string& name) { return (dir / name).string(); }
  fs::path dir;
};

TEST_F(NewTabs, AnOpenFileByAnyFormOfItsPathComesForward) {
  // The first open document has no path, so it can't match; the expected index 1 is the position
  // of a.pdf in this list.
  std::vector<std::optional<std::string>> open{std::nullopt, at("a.pdf")};
  for (const auto& form : {at("link.pdf"), at("sub/../a.pdf"), at("./a.pdf"), at("a.pdf")}) {
    auto steps = planNewTabs({form}, open);
    ASSERT_EQ(steps.size(), 1u) << form;
    // The step keeps the path in the form it was asked for, not the resolved one.
    EXPECT_EQ(steps[0], (NewTabStep{TabStepKind::BringToFront, 1, form})) << form;
  }
}

TEST_F(NewTabs, ThreeNewFilesOpenThreeTabsAndARepeatOpensOnce) {
  // One document is open at index 0, so the new tabs are planned at 1, 2 and 3. The link resolves
  // to a.pdf, which this same plan already opens, so its step points to index 1 instead of opening
  // a fourth tab.
  auto steps = planNewTabs({at("a.pdf"), at("b.pdf"), at("c.pdf"), at("link.pdf")}, {at("x.pdf")});
  std::vector<NewTabStep> expected{{TabStepKind::OpenInNewTab, 1, at("a.pdf")},
                                   {TabStepKind::OpenInNewTab, 2, at("b.pdf")},
                                   {TabStepKind::OpenInNewTab, 3, at("c.pdf")},
                                   {TabStepKind::BringToFront, 1, at("link.pdf")}};
  EXPECT_EQ(steps, expected);
}

}  // namespace
}  // namespace quova
