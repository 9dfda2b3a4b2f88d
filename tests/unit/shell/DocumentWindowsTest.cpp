/*
 * Checks the decisions behind document windows as plain values, with no real window opened: where
 * a new window goes, which document has the focus, what opening paths does, and what quitting
 * saves and asks. Documents are named by their index in the list passed in, so the order of each
 * list is part of the expected result. Only the opening tests touch the disk, since matching links
 * and dotted paths needs real files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/shell/DocumentWindows.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using namespace DocumentWindows;
using K = OpenStep::Kind;

TEST(NewWindowFrame, FirstWindowIsCentredAndCapped) {
  // A margin of 20 on each side is kept: 1280 - 40 = 1240 wide and 800 - 40 = 760 high.
  EXPECT_EQ(newWindowFrame(std::nullopt, WindowFrame{0, 0, 1280, 800}), (WindowFrame{20, 20, 1240, 760}));
  // The size stops at 1360 x 900 and the screen's own origin counts: x = (2560 - 1360) / 2 = 600,
  // y = 25 + (1415 - 900) / 2 = 282.5.
  EXPECT_EQ(newWindowFrame(std::nullopt, WindowFrame{0, 25, 2560, 1415}), (WindowFrame{600, 282.5, 1360, 900}));
  // With no screen frame to measure, a fixed frame is expected.
  EXPECT_EQ(newWindowFrame(std::nullopt, std::nullopt), (WindowFrame{40, 20, 1360, 860}));
}

TEST(NewWindowFrame, CascadesFromTheLastWindow) {
  // The step is 24 to the right and 24 off y, with the size kept.
  EXPECT_EQ(newWindowFrame(WindowFrame{100, 300, 1000, 700}, WindowFrame{0, 0, 1280, 800}),
            (WindowFrame{124, 276, 1000, 700}));
}

TEST(FocusedDoc, KeyThenMainThenFrontmostVisibleThenOldest) {
  std::vector<WindowFocus> docs{{}, {false, true}, {true, false}};
  EXPECT_EQ(focusedDoc(docs, {}), 2u);
  // Flags are cleared one at a time, so each call falls through to the next rule.
  docs[2].key = false;
  EXPECT_EQ(focusedDoc(docs, {}), 1u);
  docs[1].main = false;
  // The settings window is in front; the first visible document window behind it decides.
  std::vector<StackedWindow> stack{{std::nullopt, true}, {0, false}, {2, true}, {1, true}};
  EXPECT_EQ(focusedDoc(docs, stack), 2u);
  // No window in the stack is visible, so the first document is the answer.
  EXPECT_EQ(focusedDoc(docs, {{0, false}, {1, false}}), 0u);
  EXPECT_EQ(focusedDoc({}, {{std::nullopt, true}}), std::nullopt);
}

class OpenFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("quova-open-" + std::to_string(::getpid()));
    fs::create_directories(dir / "set");
    std::ofstream(dir / "a.pdf") << "%PDF";
    std::ofstream(dir / "b.pdf") << "%PDF";
    fs::create_symlink(dir / "a.pdf", dir / "link.pdf");
  }
  // Tests in one process share the folder name, and create_symlink throws if the link is still
  // there, so each test must clear up.
  void TearDown() override { fs::remove_all(dir); }
  std::string p(const char* name) { return (dir / name).string(); }
  fs::path dir;
};

TEST_F(OpenFiles, TheSameFileThroughDotOrALinkBringsItsWindowForward) {
  std::vector<std::optional<std::string>> open{p("b.pdf"), p("a.pdf")};
  auto steps = planOpen({(dir / "." / "a.pdf").string(), p("link.pdf"), p("set/../b.pdf")}, open);
  // Each step keeps the path as it was asked for; only the comparison sees through it.
  std::vector<OpenStep> want{{K::BringToFront, 1, (dir / "." / "a.pdf").string()},
                             {K::BringToFront, 1, p("link.pdf")},
                             {K::BringToFront, 0, p("set/../b.pdf")}};
  EXPECT_EQ(steps, want);
}

TEST_F(OpenFiles, OnlyASingleEmptyWindowIsReused) {
  auto isFolder = [](const std::string& s) { return fs::is_directory(s); };
  // The plan counts its own earlier steps: a.pdf takes window 0, so link.pdf, which leads to
  // a.pdf, finds it there, and the new windows get indexes 1 and 2.
  std::vector<OpenStep> want{{K::UseEmptyWindow, 0, p("a.pdf")},
                             {K::NewWindow, 1, p("b.pdf")},
                             {K::BringToFront, 0, p("link.pdf")},
                             {K::NewWindow, 2, p("set"), true}};
  EXPECT_EQ(planOpen({p("a.pdf"), p("b.pdf"), p("link.pdf"), p("set")}, {std::nullopt}, isFolder), want);

  // An empty window beside another document stays empty.
  auto beside = planOpen({p("b.pdf")}, {p("a.pdf"), std::nullopt});
  EXPECT_EQ(beside, (std::vector<OpenStep>{{K::NewWindow, 2, p("b.pdf")}}));
  EXPECT_EQ(planOpen({p("b.pdf")}, {}), (std::vector<OpenStep>{{K::NewWindow, 0, p("b.pdf")}}));
}

TEST(Quit, SavesTheSessionThenAsksTheFirstDirtyDocument) {
  std::vector<QuitSnapshot> docs{{"/a.pdf", {1, 2, 3, 4}, false},
                                 {std::nullopt, {0, 0, 9, 9}, true},
                                 {"/b.pdf", {5, 6, 7, 8}, true},
                                 {"/c.pdf", {9, 9, 9, 9}, true}};
  auto d = decideQuit(false, docs);
  EXPECT_FALSE(d.terminateNow);
  // A dirty window without a file is asked about too, though the session leaves it out.
  EXPECT_EQ(d.ask, 1u);
  ASSERT_TRUE(d.session);
  EXPECT_EQ(*d.session, (std::vector<SessionEntry>{{"/a.pdf", {1, 2, 3, 4}}, {"/b.pdf", {5, 6, 7, 8}}, {"/c.pdf", {9, 9, 9, 9}}}));

  auto clean = decideQuit(false, {{"/a.pdf", {}, false}});
  EXPECT_TRUE(clean.terminateNow);
  EXPECT_FALSE(clean.ask);
  EXPECT_TRUE(clean.session);

  // The same dirty documents neither hold up a developer run nor get a question.
  auto dev = decideQuit(true, docs);
  EXPECT_TRUE(dev.terminateNow);
  EXPECT_FALSE(dev.session);
  EXPECT_FALSE(dev.ask);
}

TEST(Quit, TheSessionAtTheEndListsTheDocumentsOpenThen) {
  struct Case {
    bool devMode;
    std::vector<QuitSnapshot> docs;
    // nullopt means no session is written, which differs from an empty list, a session with no
    // documents.
    std::optional<std::vector<SessionEntry>> session;
  };
  for (const auto& c : std::vector<Case>{
           // The last window has closed: an empty session, so that the next launch reopens nothing.
           {false, {}, std::vector<SessionEntry>{}},
           // Windows without a file are left out; dirty documents count like the others.
           {false,
            {{std::nullopt, {0, 0, 9, 9}, false}, {"/b.pdf", {5, 6, 7, 8}, true}, {"/a.pdf", {1, 2, 3, 4}, false}},
            std::vector<SessionEntry>{{"/b.pdf", {5, 6, 7, 8}}, {"/a.pdf", {1, 2, 3, 4}}}},
           // A developer run keeps the user's session as it was.
           {true, {{"/a.pdf", {1, 2, 3, 4}, false}}, std::nullopt},
           {true, {}, std::nullopt},
       }) {
    EXPECT_EQ(sessionAtEnd(c.devMode, c.docs), c.session);
    EXPECT_EQ(decideQuit(c.devMode, c.docs).session, c.session) << "a quit writes the same session when it begins";
  }
}

}  // namespace
}  // namespace quova
